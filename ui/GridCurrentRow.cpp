/*
 * Keeps a current cell in the well grid as the model's rows change. A model reset or a layout
 * change schedules ensureCurrent on the event loop, so it runs after the view has handled the
 * change. The table entering Insert state schedules focusPendingRow in the same way. place and
 * restore carry the current cell across a change as a table row rather than a grid row. Focusing
 * puts the cell in the header's first visual column.
 */
#include "ui/GridCurrentRow.h"

#include "records/WellTable.h"
#include "ui/GridHeaderView.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QTimer>
#include <algorithm>

TGridCurrentRow::TGridCurrentRow(TWellGridView& view, TGridHeaderView& header, TWellGridModel& model,
                                 TWellTable& table, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_header(header)
    , m_model(model)
    , m_table(table)
{
    // A zero timer defers the check until the view has finished its own handling of the reset or
    // layout change.
    const auto keepCurrent = [this] { QTimer::singleShot(0, this, &TGridCurrentRow::ensureCurrent); };
    connect(&model, &QAbstractItemModel::modelReset, this, keepCurrent);
    connect(&model, &QAbstractItemModel::layoutChanged, this, keepCurrent);
    connect(&table, &TWellTable::stateChanged, this, [this](TableState state) {
        if (state == TableState::Insert)
            QTimer::singleShot(0, this, &TGridCurrentRow::focusPendingRow);
    });
}

TGridCurrentRow::Place TGridCurrentRow::place() const
{
    const QModelIndex cur = m_view.currentIndex();
    // With no current cell, the place is table row -1 and column 0, which restore ignores.
    return {cur.isValid() ? m_model.tableRowOf(cur.row()) : -1, cur.isValid() ? cur.column() : 0};
}

void TGridCurrentRow::restore(const Place& place)
{
    if (place.tableRow < 0)
        return;
    // A table row the grid does not show maps to a negative row, and the current cell is left as
    // it is.
    const int row = m_model.rowOfTableRow(place.tableRow);
    if (row >= 0) {
        m_view.setCurrentIndex(m_model.index(row, place.column));
        m_view.scrollTo(m_model.index(row, place.column));
    }
}

int TGridCurrentRow::firstColumn() const
{
    // logicalIndex(0) is -1 when the header has no sections, and the column then falls back to 0.
    return std::max(0, m_header.logicalIndex(0));
}

int TGridCurrentRow::firstFocusableRow() const
{
    // Past the new item row and a record being inserted above the rows.
    for (int r = 0; r < std::min(m_model.rowCount(), 3); ++r) {
        // Only rows 0 to 2 are checked. If none of them is a record row or a group row, the result
        // is -1 and nothing gets focus.
        const auto kind = m_model.rowKind(r);
        if (kind == TWellGridModel::RecordRow || kind == TWellGridModel::GroupRow)
            return r;
    }
    return -1;
}

void TGridCurrentRow::focusRow(int row)
{
    if (row >= 0)
        m_view.setCurrentIndex(m_model.index(row, firstColumn()));
}

void TGridCurrentRow::showFirstRow()
{
    m_view.scrollToTop();
    focusRow(firstFocusableRow());
}

void TGridCurrentRow::ensureCurrent()
{
    // An existing current cell is kept. An empty model has nothing to focus.
    if (m_view.currentIndex().isValid() || m_model.rowCount() == 0)
        return;
    // The table's current record is preferred when the table is active and the grid shows that
    // record. Otherwise the first record or group row is used.
    const int row = m_table.Active() ? m_model.rowOfTableRow(m_table.CurrentRow()) : -1;
    focusRow(row >= 0 ? row : firstFocusableRow());
}

void TGridCurrentRow::focusPendingRow()
{
    const int row = m_model.pendingRow();
    // A record started by typing into the new item row keeps the cell typed in.
    if (row < 0 || (m_view.isEditing() && m_view.currentIndex().row() == row))
        return;
    // The pending row gets its first visual column and is scrolled into view. The view then takes
    // keyboard focus so typing goes into the new record.
    m_view.setCurrentIndex(m_model.index(row, firstColumn()));
    m_view.scrollTo(m_model.index(row, firstColumn()));
    m_view.setFocus();
}

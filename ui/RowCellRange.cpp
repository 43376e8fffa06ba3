/*
 * Lets Shift+Left, Shift+Right or a Shift+left-click stretch a selection across cells of the
 * current record's row in a view that otherwise selects whole rows. A filter on the view takes the
 * keys and a filter on the viewport takes the clicks. Each sets the row and anchor column on first
 * use and calls stretchTo. stretchTo moves the current index and replaces the selection with the
 * shown cells from the anchor to the target. Any other current-cell move, a model reset or a
 * layout change ends the range by setting m_row to -1. selected() reads such a range back from the
 * selection model alone.
 */
#include "ui/RowCellRange.h"

#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

TRowCellRange::TRowCellRange(TWellGridView& view) : QObject(&view), m_view(view), m_viewport(view.viewport())
{
    view.installEventFilter(this);
    m_viewport->installEventFilter(this);
    // Any move of the current cell but the range's own ends the range.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Only stretchTo raises m_moving, so only the range's own moves keep the range alive.
        if (!m_moving)
            m_row = -1;
    });
    connect(view.model(), &QAbstractItemModel::modelReset, this, [this] { m_row = -1; });
    connect(view.model(), &QAbstractItemModel::layoutChanged, this, [this] { m_row = -1; });
}

bool TRowCellRange::canStretchAt(int row) const
{
    const TWellGridModel* model = m_view.gridModel();
    // Ranges are allowed only on record rows, and never while a cell editor is open.
    return model && row >= 0 && model->rowKind(row) == TWellGridModel::RecordRow && !m_view.isEditing();
}

int TRowCellRange::nextShownColumn(int column, int step) const
{
    const QHeaderView* header = m_view.horizontalHeader();
    // Walks visual positions from the column's own, skipping hidden sections, and returns a
    // logical column. Example: with visual order 0, 2, 1 and column 2 hidden, nextShownColumn(0,
    // 1) returns 1.
    for (int v = header->visualIndex(column) + step; v >= 0 && v < header->count(); v += step) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

void TRowCellRange::stretchTo(int column)
{
    QAbstractItemModel* model = m_view.model();
    QItemSelectionModel* selection = m_view.selectionModel();
    const QModelIndex target = model->index(m_row, column);
    // NoUpdate moves the current cell without touching the selection, which is set in one step
    // below. m_moving keeps the currentChanged handler from ending the range.
    m_moving = true;
    selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    m_moving = false;
    if (column == m_anchor) {
        // Back to one cell: the row is selected as usual.
        selection->select(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    const QHeaderView* header = m_view.horizontalHeader();
    // The span runs over visual positions, because columns may have been moved. Example: an anchor
    // at visual 3 and a target at visual 1 take visual positions 1 to 3, less any hidden ones.
    const int from = std::min(header->visualIndex(m_anchor), header->visualIndex(column));
    const int to = std::max(header->visualIndex(m_anchor), header->visualIndex(column));
    QItemSelection cells;
    for (int v = from; v <= to; ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            cells.merge(QItemSelection(model->index(m_row, logical), model->index(m_row, logical)),
                        QItemSelectionModel::Select);
    }
    // ClearAndSelect drops the whole-row selection, so only these cells are highlighted.
    selection->select(cells, QItemSelectionModel::ClearAndSelect);
    m_view.scrollTo(target);
}

bool TRowCellRange::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == &m_view) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out, so keypad arrows act like the others.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const QModelIndex current = m_view.currentIndex();
        if (mods == Qt::ShiftModifier && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
            current.isValid() && canStretchAt(current.row())) {
            // A new row, or a range that has ended, starts from the current cell as its anchor; on
            // the same row the old anchor is kept.
            if (m_row != current.row()) {
                m_row = current.row();
                m_anchor = current.column();
            }
            const int next = nextShownColumn(current.column(), key->key() == Qt::Key_Right ? 1 : -1);
            if (next >= 0)
                stretchTo(next);
            // The key is taken even at the last shown column, so it never reaches the view.
            return true;
        }
        return false;
    }
    // Only mouse presses and releases from here on: other events also come
    // while the view is being destroyed, when it must not be asked anything.
    if (watched != m_viewport ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
        return false;
    // The release that follows a press taken here is swallowed too, so the view never gets a
    // release without its press.
    if (event->type() == QEvent::MouseButtonRelease && m_swallowRelease) {
        m_swallowRelease = false;
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex at = m_view.indexAt(mouse->position().toPoint());
    const QModelIndex current = m_view.currentIndex();
    // Only a left click with Shift as the sole modifier, on a cell of the current row, is taken;
    // any other click goes to the view.
    if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::ShiftModifier || !at.isValid() ||
        !current.isValid() || at.row() != current.row() || !canStretchAt(at.row()))
        return false;
    if (m_row != current.row()) {
        m_row = current.row();
        m_anchor = current.column();
    }
    stretchTo(at.column());
    m_swallowRelease = true;
    return true;
}

std::optional<TRowCellRange::Range> TRowCellRange::selected(const TWellGridView& view)
{
    const QAbstractItemModel* model = view.model();
    const QItemSelectionModel* selection = view.selectionModel();
    if (!model || !selection)
        return std::nullopt;
    // From the ranges alone: a million selected rows are not walked cell by cell.
    const QItemSelection ranges = selection->selection();
    if (ranges.isEmpty())
        return std::nullopt;
    // All of the selection must lie in one row: each range's top and bottom must both be that row.
    const int row = ranges.front().top();
    int cells = 0;
    for (const QItemSelectionRange& r : ranges) {
        if (r.top() != row || r.bottom() != row)
            return std::nullopt;
        cells += r.width();
    }
    // One cell is a plain current cell, and as many cells as the model has columns is the usual
    // whole-row selection. Example: 3 of 10 columns gives a range, while 10 of 10 gives none.
    if (cells < 2 || cells >= model->columnCount())
        return std::nullopt;
    Range range;
    range.modelRow = row;
    const QHeaderView* header = view.horizontalHeader();
    // Columns are collected in visual order and hidden ones are skipped, so they come out in the
    // order shown.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical) && selection->isSelected(model->index(row, logical)))
            range.columns.push_back(logical);
    }
    if (range.columns.size() < 2)
        return std::nullopt;
    return range;
}

/*
 * Keeps the grid header's section widths, order and hidden flags in step with the model's column
 * layout, which is held by reference, so every change made here is made in what the model holds.
 * syncLayoutFromHeader copies the header's visual order and hidden sections into the layout.
 * applyProportionalWidths then spreads the viewport's width over the visible columns in the
 * layout's proportions. A drag of a column's edge stores that width and defers a full re-spread to
 * the event loop, while m_applyingWidths keeps the sizer's own resizes from being stored as drags.
 * Best fit, column removal and the chooser each change the layout or the header and end with a
 * re-spread.
 */
#include "ui/GridColumnSizer.h"

#include "records/BusyScope.h"
#include "records/WellRecord.h"
#include "ui/ColumnChooser.h"
#include "ui/GridHeaderView.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QTimer>
#include <algorithm>

TGridColumnSizer::TGridColumnSizer(TWellGridView& view, TGridHeaderView& header, TWellGridModel& model,
                                   QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_header(header)
    , m_model(model)
    , m_layout(model.columnLayout())
{
    // Sizes each section from the layout's stored width, indexed by logical section. The resize
    // handler is connected only after this loop, so these sizes are not stored back into the
    // layout.
    for (int c = 0; c < kWellFieldCount; ++c)
        m_header.resizeSection(c, m_layout.columns()[static_cast<size_t>(c)].width);
    // Dragging a section reorders only the header, so the layout reads the new order back at once.
    connect(&m_header, &QHeaderView::sectionMoved, this, [this] { syncLayoutFromHeader(); });
    connect(&m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Set while applyProportionalWidths resizes sections, so its own resizes are neither
        // stored as user widths nor schedule yet another pass.
        if (m_applyingWidths)
            return;
        m_layout.setWidth(TWellGridModel::fieldOfColumn(logical), size);
        // The other columns give way, so the grid stays as wide as its window.
        applyProportionalWidthsSoon();
    });
}

void TGridColumnSizer::syncLayoutFromHeader()
{
    // Works on a copy and assigns it whole at the end. Each field moves to its visual position
    // from left to right, so earlier positions stay settled: layout A,B,C with header order C,A,B
    // moves C from 2 to 0, giving C,A,B, after which A and B are already in place.
    TColumnLayout synced = m_layout;
    for (int visual = 0; visual < m_header.count(); ++visual) {
        const int field = TWellGridModel::fieldOfColumn(m_header.logicalIndex(visual));
        const int from = synced.indexOfField(field);
        synced.move(from, visual);
        synced.setVisible(field, !m_header.isSectionHidden(m_header.logicalIndex(visual)));
    }
    m_layout = synced;
}

void TGridColumnSizer::applyProportionalWidths()
{
    syncLayoutFromHeader();
    // The viewport's width leaves out the frame and scroll bar. A width of zero or less leaves
    // every section as it is.
    const int total = m_view.viewport()->width();
    if (total <= 0)
        return;
    // One width is taken per visible column, in layout order. The loop below walks that same order
    // and skips hidden columns, so i stays in step with the widths.
    const std::vector<int> widths = m_layout.proportionalWidths(total);
    m_applyingWidths = true;
    int i = 0;
    for (const TGridColumn& c : m_layout.columns()) {
        if (!c.visible)
            continue;
        m_header.resizeSection(TWellGridModel::columnOfField(c.field), widths[static_cast<size_t>(i++)]);
    }
    m_applyingWidths = false;
}

void TGridColumnSizer::applyProportionalWidthsSoon()
{
    QTimer::singleShot(0, this, &TGridColumnSizer::applyProportionalWidths);
}

void TGridColumnSizer::bestFit(int logical)
{
    const BusyScope busy;
    const QFontMetrics fm = m_view.fontMetrics();
    // rowAt gives -1 where there is no row. The first row falls back to 0, and the last falls back
    // to the model's last row when the viewport's bottom edge is below the rows, so 5 rows in a
    // tall window measure rows 0 to 4.
    const int first = std::max(0, m_view.rowAt(0));
    int last = m_view.rowAt(m_view.viewport()->height() - 1);
    if (last < 0)
        last = m_model.rowCount() - 1;
    std::vector<QString> shown;
    for (int r = first; r <= last; ++r) {
        // Only record rows and the row being inserted are measured. Other kinds of row take no
        // part.
        if (m_model.rowKind(r) == TWellGridModel::RecordRow || m_model.rowKind(r) == TWellGridModel::InsertingRow)
            shown.push_back(m_model.index(r, logical).data().toString());
    }
    const int field = TWellGridModel::fieldOfColumn(logical);
    m_layout.setWidth(field, TColumnLayout::bestFitWidth(m_model.table(), m_model.view().records(), field,
                                                         m_model.headerData(logical, Qt::Horizontal).toString(), shown,
                                                         [&fm](const QString& text) { return fm.horizontalAdvance(text); }));
    // The measured width becomes the column's proportion, and the re-spread fits all visible
    // columns to the viewport again.
    applyProportionalWidths();
}

void TGridColumnSizer::bestFitAll()
{
    // Loops over logical indices, skipping hidden sections. Each bestFit ends with its own
    // re-spread.
    for (int c = 0; c < kWellFieldCount; ++c)
        if (!m_header.isSectionHidden(c))
            bestFit(c);
}

void TGridColumnSizer::removeColumn(int logical)
{
    // The column stays in the layout, marked hidden, and the re-spread shares its width among the
    // rest.
    m_header.hideSection(logical);
    syncLayoutFromHeader();
    applyProportionalWidths();
}

void TGridColumnSizer::showColumnChooser(QWidget* parent)
{
    // Listed in the header's visual order with the model's alternate captions, each with its
    // logical index and whether it is shown.
    std::vector<TColumnChooserDialog::Column> columns;
    for (int visual = 0; visual < m_header.count(); ++visual) {
        const int logical = m_header.logicalIndex(visual);
        columns.push_back({m_model.headerData(logical, Qt::Horizontal, TWellGridModel::AlternateCaptionRole).toString(),
                           logical, !m_header.isSectionHidden(logical)});
    }
    TColumnChooserDialog dialog(columns, parent);
    // A cancelled dialog leaves the header and the layout untouched.
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const TColumnChooserDialog::Column& c : dialog.columns())
        m_header.setSectionHidden(c.logicalIndex, !c.visible);
    syncLayoutFromHeader();
    applyProportionalWidths();
}

TColumnLayout TGridColumnSizer::shownLayout()
{
    syncLayoutFromHeader();
    // The copy is what callers get, while m_layout keeps its proportion widths. A hidden column,
    // or a section of size 0, keeps the layout's width in the copy.
    TColumnLayout shown = m_layout;
    for (const TGridColumn& c : m_layout.columns()) {
        const int onScreen = m_header.sectionSize(TWellGridModel::columnOfField(c.field));
        if (c.visible && onScreen > 0)
            shown.setWidth(c.field, onScreen);
    }
    return shown;
}

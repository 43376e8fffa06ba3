/*
 * Adapts a TGridRowView and a TColumnLayout to IGridSource. The constructor takes two snapshots:
 * pointers to the visible columns of its own layout copy, and the view's expanded display rows.
 * Every accessor then only indexes these snapshots. A row entry v of 0 or more is a record index
 * into the view's table; a negative one stands for group -v - 1 of the view. startup builds the
 * view itself, and the source keeps it.
 */
#include "output/GridViewSource.h"

#include "records/WellTable.h"

#include <QDate>

TGridViewSource::TGridViewSource(const TGridRowView& view, TColumnLayout layout, TGridStyles styles)
    : m_view(view), m_layout(std::move(layout)), m_styles(std::move(styles))
{
    // The pointers go into m_layout, this object's own copy, since the layout argument has been
    // moved from by now.
    for (const TGridColumn& c : m_layout.columns())
        if (c.visible)
            m_columns.push_back(&c);
    // Rows and columns are fixed here; later changes to the view or its grouping are not seen by
    // this source.
    m_rows = m_view.expandedRows();
}

TGridViewSource::TGridViewSource(std::unique_ptr<TGridRowView> ownedView, TColumnLayout layout, TGridStyles styles)
    : TGridViewSource(*ownedView, std::move(layout), std::move(styles))
{
    // Moving the pointer keeps the view's address, so m_view, bound to *ownedView by the delegated
    // constructor, still refers to it.
    m_ownedView = std::move(ownedView);
}

std::unique_ptr<TGridViewSource> TGridViewSource::startup(const TWellTable& table, TGridStyles styles, int gridWidth)
{
    TColumnLayout layout = TColumnLayout::startup();
    if (gridWidth > 0) {
        // One width per visible column, by visible position; setWidth is keyed by field, hence the
        // lookup through visibleColumn.
        const std::vector<int> widths = layout.proportionalWidths(gridWidth);
        for (int i = 0; i < layout.visibleCount(); ++i)
            layout.setWidth(layout.visibleColumn(i).field, widths[static_cast<size_t>(i)]);
    }
    // new rather than make_unique, because the owning constructor is private.
    return std::unique_ptr<TGridViewSource>(
        new TGridViewSource(std::make_unique<TGridRowView>(table), std::move(layout), std::move(styles)));
}

int TGridViewSource::columnCount() const
{
    return static_cast<int>(m_columns.size());
}

QByteArray TGridViewSource::headerText(int c) const
{
    return column(c).headerText;
}

int TGridViewSource::columnWidth(int c) const
{
    return column(c).width;
}

int TGridViewSource::columnField(int c) const
{
    return column(c).field;
}

Qt::Alignment TGridViewSource::columnAlignment(int c) const
{
    return column(c).alignment;
}

int TGridViewSource::rowCount() const
{
    return static_cast<int>(m_rows.size());
}

bool TGridViewSource::isGroupRow(int row) const
{
    return m_rows[static_cast<size_t>(row)] < 0;
}

int TGridViewSource::groupLevel(int row) const
{
    const std::int32_t v = m_rows[static_cast<size_t>(row)];
    // Example: v = -1 is group 0 and v = -3 is group 2; record rows report level 0.
    return v < 0 ? m_view.groups()[static_cast<size_t>(-v - 1)].level : 0;
}

QByteArray TGridViewSource::groupText(int row) const
{
    const std::int32_t v = m_rows[static_cast<size_t>(row)];
    return v < 0 ? m_view.groupText(-v - 1) : QByteArray();
}

QByteArray TGridViewSource::cellText(int row, int c) const
{
    const std::int32_t v = m_rows[static_cast<size_t>(row)];
    if (v < 0)
        return {};
    return m_view.table().displayTextAt(v, column(c).field);
}

void TGridViewSource::appendCellText(QByteArray& out, int row, int c) const
{
    const std::int32_t v = m_rows[static_cast<size_t>(row)];
    if (v >= 0)
        m_view.table().appendDisplayTextAt(out, v, column(c).field);
}

QVariant TGridViewSource::cellValue(int row, int c) const
{
    const std::int32_t v = m_rows[static_cast<size_t>(row)];
    if (v < 0)
        return {};
    const TWellTable& table = m_view.table();
    const int field = column(c).field;
    const TStoredField value = table.fieldAt(v, field);
    if (value.null)
        return {};
    switch (kWellFields[static_cast<size_t>(field)].type) {
    case FieldType::Date: return QDate::fromJulianDay(value.julianDay);
    case FieldType::Float: return value.number;
    case FieldType::Text: return value.text.toByteArray();
    }
    return {};
}

/*
 * Builds and edits the grid's column list: a startup layout from a fixed table of fields, captions
 * and widths, then lookups and edits by field. Edits change only the first column found for a
 * field and do nothing for a field not in the list. Positions among visible columns skip hidden
 * ones, so visibleColumn, visibleIndexOfField and proportionalWidths count alike, while move and
 * indexOfField count every column. proportionalWidths spreads a pixel total over the visible
 * columns, and bestFitWidth measures texts through the caller's advance function.
 */
#include "gridview/ColumnLayout.h"

#include "gridview/GridRowView.h"
#include "records/Cp1252.h"
#include "records/VantrelError.h"
#include "records/WellRecord.h"
#include "records/WellTable.h"

#include <algorithm>
#include <cstdint>

namespace {
struct StartupColumn {
    int field;
    const char* caption;
    int width;
};

// The order here is the startup column order; alternateCaptionOf searches this table, so a field
// not listed gets an empty caption.
constexpr StartupColumn kStartup[] = {
    {fiGlobal_ID, "Global ID", 120},
    {fiField_Pt_Name, "Field Point Name", 88},
    {fiStatus, "Status", 47},
    {fiGW_Meas_Date, "Groundwater Measurement Date", 101},
    {fiDTFProd, "Depth to Free Product", 70},
    {fiDTW, "Depth to Water", 68},
    {fiRiser_Ht, "Riser Height", 68},
    {fiTot_Depth, "Total Depth", 68},
    {fiSheen, "Sheen", 54},
    {fiGW_Meas_Desc, "Groundwater Measurement Description", 267},
};
} // namespace

TColumnLayout TColumnLayout::startup()
{
    TColumnLayout layout;
    for (const StartupColumn& c : kStartup) {
        TGridColumn col;
        col.field = c.field;
        // The header shows the field's own name, and the longer caption is kept alongside it as
        // the alternate.
        col.headerText = kWellFields[static_cast<size_t>(c.field)].name;
        col.alternateCaption = c.caption;
        col.width = c.width;
        // Depths read best aligned on their decimal point.
        col.alignment = isMeasurement(c.field) ? Qt::AlignRight : Qt::AlignLeft;
        layout.m_columns.push_back(col);
    }
    return layout;
}

QByteArray TColumnLayout::alternateCaptionOf(int field)
{
    for (const StartupColumn& c : kStartup)
        if (c.field == field)
            return c.caption;
    return {};
}

int TColumnLayout::visibleCount() const
{
    return static_cast<int>(std::count_if(m_columns.begin(), m_columns.end(), [](const TGridColumn& c) { return c.visible; }));
}

// The index counts visible columns only; a negative index or one past the last visible column
// throws.
const TGridColumn& TColumnLayout::visibleColumn(int index) const
{
    int seen = 0;
    for (const TGridColumn& c : m_columns) {
        if (!c.visible)
            continue;
        if (seen == index)
            return c;
        ++seen;
    }
    throw EVantrelError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TColumnLayout::visibleIndexOfField(int field) const
{
    int seen = 0;
    for (const TGridColumn& c : m_columns) {
        if (!c.visible)
            continue;
        if (c.field == field)
            return seen;
        ++seen;
    }
    return -1;
}

// Counts hidden columns too, unlike visibleIndexOfField, and gives the first match.
int TColumnLayout::indexOfField(int field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return static_cast<int>(i);
    return -1;
}

const TGridColumn* TColumnLayout::findField(int field) const
{
    const int i = indexOfField(field);
    return i < 0 ? nullptr : &m_columns[static_cast<size_t>(i)];
}

TGridColumn* TColumnLayout::find(int field)
{
    const int i = indexOfField(field);
    return i < 0 ? nullptr : &m_columns[static_cast<size_t>(i)];
}

void TColumnLayout::setVisible(int field, bool visible)
{
    if (TGridColumn* c = find(field))
        c->visible = visible;
}

void TColumnLayout::setWidth(int field, int width)
{
    // Zero or negative widths become 1.
    if (TGridColumn* c = find(field))
        c->width = std::max(1, width);
}

void TColumnLayout::setAlignment(int field, Qt::Alignment alignment)
{
    if (TGridColumn* c = find(field))
        c->alignment = alignment & Qt::AlignHorizontal_Mask;
}

// Positions are in the full list, hidden columns included; `to` is the place after removal, so
// moving 0 to 2 in A,B,C gives B,C,A.
void TColumnLayout::move(int from, int to)
{
    const int n = static_cast<int>(m_columns.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    TGridColumn col = m_columns[static_cast<size_t>(from)];
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, col);
}

std::vector<int> TColumnLayout::proportionalWidths(int total) const
{
    std::vector<int> widths;
    std::int64_t sum = 0;
    for (const TGridColumn& c : m_columns) {
        if (c.visible) {
            widths.push_back(std::max(1, c.width));
            sum += widths.back();
        }
    }
    const auto n = static_cast<std::int64_t>(widths.size());
    if (n == 0 || total <= 0)
        return widths;
    // With fewer pixels than columns, the first `total` columns get 1 pixel and the rest get 0.
    if (total < n) {
        std::fill(widths.begin(), widths.end(), 0);
        for (std::int64_t i = 0; i < total; ++i)
            widths[static_cast<size_t>(i)] = 1;
        return widths;
    }
    // Cumulative rounding: each edge lands where the exact proportion puts it,
    // so the sum is exact and no column drifts by more than a pixel.
    std::int64_t acc = 0;
    int prevEdge = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        acc += widths[static_cast<size_t>(i)];
        // Widths 100,50,50 spread over 101 with sum 200 give edges 51, 76 and 101 (rounded to
        // nearest), so the widths are 51,25,25.
        int edge = static_cast<int>((acc * total + sum / 2) / sum);
        // Each column keeps at least one pixel, and enough is left for one pixel per later column.
        edge = std::max(edge, prevEdge + 1);
        edge = static_cast<int>(std::min<std::int64_t>(edge, total - (n - 1 - i)));
        widths[static_cast<size_t>(i)] = edge - prevEdge;
        prevEdge = edge;
    }
    return widths;
}

namespace {
// A best fit measures the texts of this many rows with the most characters.
constexpr std::size_t kBestFitCandidates = 32;
// The room the grid leaves around a header text and a cell text.
constexpr int kHeaderPadding = 24;
constexpr int kCellPadding = 12;
} // namespace

int TColumnLayout::bestFitWidth(const TWellTable& table, const std::vector<std::uint32_t>& rows, int field,
                                const QString& header, const std::vector<QString>& shownTexts,
                                const std::function<int(const QString&)>& advance)
{
    // The result is the largest of the header plus 24 and each measured text plus 12. Cell texts
    // come from at most 32 rows with the longest text, converted from cp1252, plus any texts the
    // caller shows.
    int width = advance(header) + kHeaderPadding;
    for (const std::uint32_t row : rowsWithLongestText(table, rows, field, kBestFitCandidates))
        width = std::max(width, advance(cp1252::toUnicode(table.displayTextAt(static_cast<int>(row), field))) + kCellPadding);
    for (const QString& text : shownTexts)
        width = std::max(width, advance(text) + kCellPadding);
    return width;
}

#pragma once
// The grid's columns as a plain value: which fields show, in which order,
// how wide, with which header text, alternate caption and alignment. The
// grid owns one; exports, printing and the settings read it.

#include <QByteArray>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <vector>

class TWellTable;

struct TGridColumn {
    int field = 0;               // index into kWellFields
    QByteArray headerText;       // Windows-1252
    QByteArray alternateCaption; // where the grid names the column outside its header
    int width = 0;               // pixels
    Qt::Alignment alignment = Qt::AlignLeft;
    bool visible = true;

    friend bool operator==(const TGridColumn&, const TGridColumn&) = default;
};

class TColumnLayout {
public:
    // The ten grid columns as the editor starts: Sheen before GW_Meas_Desc.
    static TColumnLayout startup();

    // All columns, hidden ones included, in display order.
    const std::vector<TGridColumn>& columns() const { return m_columns; }
    // Visible columns, in display order.
    int visibleCount() const;
    const TGridColumn& visibleColumn(int index) const;
    // Position among the visible columns of a field, -1 when hidden or absent.
    int visibleIndexOfField(int field) const;
    // Position among all columns, -1 when absent.
    int indexOfField(int field) const;
    const TGridColumn* findField(int field) const;

    void setVisible(int field, bool visible);
    void setWidth(int field, int width);
    void setAlignment(int field, Qt::Alignment alignment);
    // Moves a column to another position among all columns.
    void move(int from, int to);

    // The visible widths scaled to share `total` pixels in their proportions;
    // every column keeps at least one pixel, the sum is exactly `total`.
    std::vector<int> proportionalWidths(int total) const;

    // A best fit's width of a field's column: the widest of its header text
    // and the texts shown on the screen, and of the rows among `rows` with
    // the longest texts, each measured by `advance` with the grid's padding.
    // A million rows cost a pass over their lengths, not a million
    // measurements.
    static int bestFitWidth(const TWellTable& table, const std::vector<std::uint32_t>& rows, int field,
                            const QString& header, const std::vector<QString>& shownTexts,
                            const std::function<int(const QString&)>& advance);

    // Alternate caption of a field as the start-up layout names it.
    static QByteArray alternateCaptionOf(int field);

    friend bool operator==(const TColumnLayout&, const TColumnLayout&) = default;

private:
    TGridColumn* find(int field);
    std::vector<TGridColumn> m_columns;
};

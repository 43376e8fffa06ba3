#pragma once
// What exports and printing read: the grid as the user sees it (visible
// columns in their order, rows of the current view with group rows, display
// texts, typed values and styles), without any widget. The GUI adapts its
// grid to this; the CLI adapts the start-up view; tests use small fakes.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <Qt>
#include <cstdint>

// One cell style as painted by the current skin. Colours are 0xRRGGBB.
struct TCellStyle {
    QString fontName = QStringLiteral("Tahoma");
    int fontSize = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint32_t textColor = 0x000000;
    std::uint32_t backColor = 0xFFFFFF;
    Qt::Alignment alignment = Qt::AlignLeft; // horizontal part only
    int borderWidth = 1;
    std::uint32_t borderColor = 0xC0C0C0;
    int padding = 2;

    friend bool operator==(const TCellStyle&, const TCellStyle&) = default;
};

// The styles a skin paints the grid with.
struct TGridStyles {
    TCellStyle header;
    TCellStyle content;
    TCellStyle group;
    int headerHeight = 20; // pixels
    int rowHeight = 19;    // pixels
    int groupRowHeight = 21;
};

class IGridSource {
public:
    virtual ~IGridSource() = default;

    // Visible columns, in display order.
    virtual int columnCount() const = 0;
    virtual QByteArray headerText(int column) const = 0; // Windows-1252
    virtual int columnWidth(int column) const = 0;       // pixels on screen
    virtual int columnField(int column) const = 0;       // index into kWellFields
    virtual Qt::Alignment columnAlignment(int column) const = 0;

    // Rows of the view (the header row not counted), in display order, with
    // every group expanded.
    virtual int rowCount() const = 0;
    virtual bool isGroupRow(int row) const = 0;
    virtual int groupLevel(int row) const = 0;        // 0 for the outermost grouping
    virtual QByteArray groupText(int row) const = 0;  // Windows-1252, e.g. "Status: ACT (3)"
    virtual QByteArray cellText(int row, int column) const = 0; // display text, Windows-1252
    // The same text appended to out; sources override it to spare a buffer per cell.
    virtual void appendCellText(QByteArray& out, int row, int column) const { out.append(cellText(row, column)); }
    // Typed value for workbooks: QDate for a date, double for a measurement,
    // QByteArray (Windows-1252) for a text, an invalid QVariant for null.
    virtual QVariant cellValue(int row, int column) const = 0;

    virtual const TGridStyles& styles() const = 0;
};

/*
 * Stands in for a real grid behind the IGridSource interface, holding plain vectors of columns and
 * rows that test code fills directly or through addRecord and addGroup. Each interface method
 * indexes those vectors without checks, so callers must stay below columnCount and rowCount and
 * read cells only from record rows that hold that many cells. A record cell carries both the text
 * shown on screen and a typed value, built by the small cell helpers. wellGrid assembles the
 * editor's start-up columns, taking each header from kWellFields, and PrintTo makes QString
 * failures readable.
 */
#pragma once
// A grid as the exports see it, built by hand: columns, record rows with
// display texts and typed values, group rows.

#include "output/GridSource.h"
#include "records/WellRecord.h"

#include <QByteArray>
#include <QDate>
#include <QVariant>
#include <vector>

// Keeps the displayed text apart from the typed value, so an export can be checked on either;
// depth("12.50", 12.5) shows two decimals while holding the double.
struct FakeCell {
    QByteArray text;
    QVariant value;
};

class FakeGrid : public IGridSource {
public:
    struct Column {
        QByteArray header;
        int width;
        // Index into kWellFields that columnField hands back to the export.
        int field;
        Qt::Alignment alignment;
    };
    struct Row {
        bool group = false;
        int level = 0;
        QByteArray groupText;
        std::vector<FakeCell> cells;
    };

    std::vector<Column> columns;
    std::vector<Row> rows;
    TGridStyles skin;

    // Record rows are never groups and sit at level 0 with no group text.
    void addRecord(std::vector<FakeCell> cells) { rows.push_back({false, 0, {}, std::move(cells)}); }
    // Group rows hold no cells, so cellText or cellValue must not be asked of them.
    void addGroup(QByteArray text, int level = 0) { rows.push_back({true, level, std::move(text), {}}); }

    int columnCount() const override { return int(columns.size()); }
    QByteArray headerText(int c) const override { return columns[size_t(c)].header; }
    int columnWidth(int c) const override { return columns[size_t(c)].width; }
    int columnField(int c) const override { return columns[size_t(c)].field; }
    Qt::Alignment columnAlignment(int c) const override { return columns[size_t(c)].alignment; }
    int rowCount() const override { return int(rows.size()); }
    bool isGroupRow(int r) const override { return rows[size_t(r)].group; }
    int groupLevel(int r) const override { return rows[size_t(r)].level; }
    QByteArray groupText(int r) const override { return rows[size_t(r)].groupText; }
    QByteArray cellText(int r, int c) const override { return rows[size_t(r)].cells[size_t(c)].text; }
    QVariant cellValue(int r, int c) const override { return rows[size_t(r)].cells[size_t(c)].value; }
    const TGridStyles& styles() const override { return skin; }
};

// Cells of the kinds a well grid shows.
inline FakeCell text(const char* t) { return {t, QByteArray(t)}; }
// The shown text and the value can differ, e.g. "12.50" against 12.5.
inline FakeCell depth(const char* shown, double v) { return {shown, v}; }
// Empty text and an invalid QVariant, for a field with no reading.
inline FakeCell noValue() { return {{}, {}}; }
// Shown text stays as given while the value is a QDate, so exports that format dates read the
// value.
inline FakeCell date(const char* shown, QDate d) { return {shown, d}; }

// The start-up columns of the well grid.
inline FakeGrid wellGrid()
{
    FakeGrid g;
    // Header comes from the kWellFields entry at the same index as field, and the field is stored
    // too so columnField maps back to it; columns are left-aligned unless told otherwise.
    const auto col = [&](int field, int width, Qt::Alignment a = Qt::AlignLeft) {
        g.columns.push_back({kWellFields[size_t(field)].name, width, field, a});
    };
    col(fiGlobal_ID, 90);
    col(fiField_Pt_Name, 80);
    col(fiStatus, 50);
    // Dates and the measured depths are right-aligned, the text columns left.
    col(fiGW_Meas_Date, 80, Qt::AlignRight);
    col(fiDTFProd, 60, Qt::AlignRight);
    col(fiDTW, 60, Qt::AlignRight);
    col(fiRiser_Ht, 60, Qt::AlignRight);
    col(fiTot_Depth, 60, Qt::AlignRight);
    col(fiSheen, 40);
    col(fiGW_Meas_Desc, 200);
    return g;
}

#include "records/Cp1252.h"
// Decodes grid bytes as Windows-1252, so tests can compare them with Unicode strings.
inline QString cp1252Text(const QByteArray& bytes) { return cp1252::toUnicode(bytes); }

#include <ostream>
// Readable QStrings in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

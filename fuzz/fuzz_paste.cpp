// Reads any bytes as clipboard cells and pastes them into a small opened
// document, appended or over its records. Properties: the cells keep their
// lines in order; every record the paste reports stored is in the table and
// every other one left it as it was; one undo puts the document back exactly
// (records and the clean state), and a redo gives the pasted table again.

#include "editing/ClipboardTable.h"
#include "editing/PasteRecords.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "records/WellRecord.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const RegionalSettings& regional()
{
    static const RegionalSettings settings(QStringLiteral("M/d/yyyy"), '.', 2016);
    return settings;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_paste: %s\n", what);
    std::abort();
}

QByteArray dump(const TWellTable& t)
{
    QByteArray out;
    for (int row = 0; row < t.RecordCount(); ++row) {
        for (int f = 0; f < kWellFieldCount; ++f) {
            out += t.isNullAt(row, f) ? QByteArray("\x01") : t.displayTextAt(row, f);
            out += '\t';
        }
        out += '\n';
    }
    return out;
}

const TColumnNames kNames = {{"Global_ID", fiGlobal_ID}, {"Field_Pt_Name", fiField_Pt_Name},
                             {"Status", fiStatus},       {"GW_Meas_Date", fiGW_Meas_Date},
                             {"DTFProd", fiDTFProd},     {"DTW", fiDTW},
                             {"Riser_Ht", fiRiser_Ht},   {"Tot_Depth", fiTot_Depth},
                             {"GW_Meas_Desc", fiGW_Meas_Desc}, {"Sheen", fiSheen}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks append or overwrite; the rest is the clipboard.
    const bool overwrite = data[0] & 1;
    const QByteArrayView text(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const TClipboardTable cells = TClipboardTable::parse(text);
    for (int r = 1; r < cells.rowCount(); ++r)
        if (cells.lineOf(r) <= cells.lineOf(r - 1))
            fail("rows out of line order");
    if (cells.rowCount() > 2000)
        return 0; // the table's rules, not the parse, would be what runs

    TVantrelDM dm(regional());
    dm.OpenDeliverableText(QStringLiteral("open.zip"),
                           "A\tMW-1\tDRY\t4/5/2016\r\nB\tMW-2\tDRY\t4/6/2016\t\t2.5\r\nC\tMW-3\tACT\t4/7/2016\r\n");
    TWellTable& t = dm.kbmVANTREL;
    const QByteArray before = dump(t);

    TPasteRequest request;
    request.cells = &cells;
    request.fields = captionFields(cells, kNames);
    request.firstRow = request.fields.empty() ? 0 : 1;
    if (request.fields.empty())
        for (int f = 0; f < kWellFieldCount; ++f)
            request.fields.push_back(f);
    if (overwrite)
        for (int r = request.firstRow; r < cells.rowCount() && r - request.firstRow < t.RecordCount(); ++r)
            request.targetRows.push_back(r - request.firstRow);

    TPasteResult result;
    try {
        result = pasteRecords(dm, request);
    } catch (const EVantrelError&) {
        fail("a paste raised instead of listing its refusals");
    }
    if (!overwrite && t.RecordCount() != 3 + result.stored)
        fail("stored records and the table's count disagree");
    if (overwrite && t.RecordCount() != 3)
        fail("an overwrite changed the number of records");
    if (result.stored == 0) {
        if (dump(t) != before)
            fail("a paste that stored nothing changed the table");
        return 0;
    }
    const QByteArray after = dump(t);
    dm.Undo();
    if (dump(t) != before || dm.IsDirty())
        fail("undo did not give back the opened document");
    dm.Redo();
    if (dump(t) != after)
        fail("redo did not give back the pasted table");
    return 0;
}

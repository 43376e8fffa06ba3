// Reads any bytes as a deliverable's text entry. Property: what a read
// accepted, written as tab text and read again, gives the same records, and
// writing those again gives the same bytes.
//
// Limits of the format are allowed for. A text longer than its field is cut
// to the field's width after trimming, so the cut value can end in
// characters 00..20, which the next read trims off. Where that happens, the
// second read must give the first with those values trimmed, and a third
// cycle must change nothing any more.
//
// A second limit is left out of the check: the writer quotes only values with
// tabs, line ends or quotes at an end, so a value written bare with a quote
// inside opens a quoted section on reading when any later value of its
// record holds a quote or is quoted. That record, and everything after it,
// is not compared.
//
// A written text must never begin with the bytes of a byte-order mark: the
// writer quotes a first Global_ID that would, so it is read back unchanged.
//
// The text read as a large one is (on two threads, records packed where
// they are converted) gives the same table, the same records left out and
// the same values cut as the read on one thread.

#include "deliverable/TextFormat.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "records/WellRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

struct Cell {
    bool isNull;
    QByteArray text;
    bool operator==(const Cell&) const = default;
};
using Records = std::vector<std::vector<Cell>>;

Records snapshot(const TWellTable& table)
{
    Records out;
    for (int row = 0; row < table.RecordCount(); ++row) {
        std::vector<Cell> rec;
        for (int f = 0; f < kWellFieldCount; ++f)
            rec.push_back({table.isNullAt(row, f), table.asStringAt(row, f)});
        out.push_back(std::move(rec));
    }
    return out;
}

bool isTextField(int f)
{
    return kWellFields[static_cast<size_t>(f)].type == FieldType::Text;
}

bool writtenQuoted(const QByteArray& v)
{
    return !v.isEmpty() && (v.front() == '"' || v.back() == '"' || v.contains('\t') || v.contains('\r') ||
                            v.contains('\n'));
}

// A value written bare with a quote inside, followed on its record by a
// value that holds a quote (every quoted value does).
bool quotePairsUp(const std::vector<Cell>& rec)
{
    bool bareQuote = false;
    for (int f = 0; f < kWellFieldCount; ++f) {
        const Cell& cell = rec[static_cast<size_t>(f)];
        if (cell.isNull || !isTextField(f))
            continue;
        const bool quoted = writtenQuoted(cell.text);
        if (bareQuote && (quoted || cell.text.contains('"')))
            return true;
        if (!quoted && cell.text.contains('"'))
            bareQuote = true;
    }
    return false;
}

// What the next read makes of records: cut texts lose their trailing
// characters 00..20. (A cut keeps the first character, which trimming
// left, so no value becomes empty; and every stored record has its date,
// so the skip rule never drops one.)
Records expectedReread(Records records)
{
    for (std::vector<Cell>& rec : records)
        for (int f = 0; f < kWellFieldCount; ++f) {
            Cell& cell = rec[static_cast<size_t>(f)];
            if (!cell.isNull && isTextField(f))
                cell.text = trimControls(cell.text).toByteArray();
        }
    return records;
}

QByteArray writeTab(TVantrelDM& dm)
{
    // As a save writes it.
    dm.smeDelimitedVantrel.Separator = '\t';
    dm.smeDelimitedVantrel.RecordSeparator = "\r\n";
    return dm.smeDelimitedVantrel.WriteToText();
}

[[noreturn]] void fail(const char* what, int row, int field, const QByteArray& a, const QByteArray& b)
{
    std::fprintf(stderr, "%s: row %d field %d\n  first:  '%s'\n  second: '%s'\n", what, row, field,
                 a.toPercentEncoding(" ").constData(), b.toPercentEncoding(" ").constData());
    std::abort();
}

const RegionalSettings& regional()
{
    static const RegionalSettings settings(QStringLiteral("M/d/yyyy"), '.', 2016);
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = QStringLiteral("fuzz-input");

    TVantrelDM first(regional());
    try {
        first.OpenDeliverableText(path, raw);
    } catch (const EVantrelError&) {
        return 0; // refused as a whole: nothing to carry over
    }
    {
        TVantrelDM threaded(regional());
        threaded.smiVantrel.setThreadedFrom(0);
        threaded.smiDelimintedVantrel.setThreadedFrom(0);
        try {
            threaded.OpenDeliverableText(path, raw);
        } catch (const EVantrelError& e) {
            fail("refused when read on two threads", -1, -1, raw, e.message().toUtf8());
        }
        if (snapshot(threaded.kbmVANTREL) != snapshot(first.kbmVANTREL))
            fail("two threads read other records", -1, -1, raw, writeTab(threaded));
        const auto leftOut = [](const TVantrelDM& dm) {
            std::vector<std::tuple<int, int, QString>> out;
            for (const LeftOutRecord& l : dm.leftOutRecords())
                out.emplace_back(l.recordNo, l.line, l.message);
            return out;
        };
        const auto cut = [](const TVantrelDM& dm) {
            std::vector<std::tuple<int, int, QByteArray, QByteArray>> out;
            for (const CutValue& c : dm.cutValues())
                out.emplace_back(c.recordNo, c.line, c.field, c.value);
            return out;
        };
        if (leftOut(threaded) != leftOut(first) || threaded.leftOutCount() != first.leftOutCount())
            fail("two threads left out other records", -1, -1, raw, {});
        if (cut(threaded) != cut(first) || threaded.cutValueCount() != first.cutValueCount())
            fail("two threads cut other values", -1, -1, raw, {});
        if (threaded.FLastGlobalID != first.FLastGlobalID)
            fail("two threads remember another last Global_ID", -1, -1, threaded.FLastGlobalID, first.FLastGlobalID);
    }
    Records read1 = snapshot(first.kbmVANTREL);
    const auto pairing = std::find_if(read1.begin(), read1.end(), quotePairsUp);
    const bool comparedAll = pairing == read1.end();
    read1.erase(pairing, read1.end());
    const QByteArray text1 = writeTab(first);
    // The writer quotes a first value that would read as a byte-order mark.
    if (text1.startsWith("\xEF\xBB\xBF") || text1.startsWith("\xFF\xFE") || text1.startsWith("\xFE\xFF"))
        fail("written text begins with a byte-order mark", 0, 0, text1, {});

    TVantrelDM second(regional());
    try {
        second.OpenDeliverableText(path, text1);
    } catch (const EVantrelError& e) {
        fail("written text refused", -1, -1, text1, e.message().toUtf8());
    }
    Records read2 = snapshot(second.kbmVANTREL);
    const Records expected = expectedReread(read1);
    if (!comparedAll && read2.size() > expected.size())
        read2.resize(expected.size());
    if (expected.size() != read2.size())
        fail("record count differs", static_cast<int>(expected.size()), static_cast<int>(read2.size()), text1, {});
    for (size_t row = 0; row < expected.size(); ++row)
        for (int f = 0; f < kWellFieldCount; ++f)
            if (expected[row][static_cast<size_t>(f)] != read2[row][static_cast<size_t>(f)])
                fail("value differs", static_cast<int>(row), f, expected[row][static_cast<size_t>(f)].text,
                     read2[row][static_cast<size_t>(f)].text);

    if (!comparedAll)
        return 0;
    const QByteArray text2 = writeTab(second);
    if (expected == read1) {
        if (text1 != text2)
            fail("second write differs", -1, -1, text1, text2);
        return 0;
    }
    // A limit changed something: from here on the text must stay as it is,
    // unless the change left a value that pairs its quote up (a cut value
    // that ended in a tab was quoted; trimmed, it is written bare).
    if (std::any_of(read2.begin(), read2.end(), quotePairsUp))
        return 0;
    TVantrelDM third(regional());
    try {
        third.OpenDeliverableText(path, text2);
    } catch (const EVantrelError& e) {
        fail("second written text refused", -1, -1, text2, e.message().toUtf8());
    }
    if (snapshot(third.kbmVANTREL) != read2)
        fail("third read differs", -1, -1, text2, writeTab(third));
    const QByteArray text3 = writeTab(third);
    if (text2 != text3)
        fail("third write differs", -1, -1, text2, text3);
    return 0;
}

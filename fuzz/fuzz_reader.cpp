// Reads any bytes as a deliverable's text entry. Property: what a read
// accepted, written as tab text and read again, gives the same records, and
// writing those again gives the same bytes.

#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "records/WellRecord.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

QByteArray writeTab(TVantrelDM& dm)
{
    // As a save writes it.
    dm.smeDelimitedVantrel.Separator = '\t';
    dm.smeDelimitedVantrel.RecordSeparator = "\r\n";
    dm.smeDelimitedVantrel.Fixed = false;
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
    const Records read1 = snapshot(first.kbmVANTREL);
    const QByteArray text1 = writeTab(first);

    TVantrelDM second(regional());
    try {
        second.OpenDeliverableText(path, text1);
    } catch (const EVantrelError& e) {
        fail("written text refused", -1, -1, text1, e.message().toUtf8());
    }
    const Records read2 = snapshot(second.kbmVANTREL);
    if (read1.size() != read2.size())
        fail("record count differs", static_cast<int>(read1.size()), static_cast<int>(read2.size()), text1, {});
    for (size_t row = 0; row < read1.size(); ++row)
        for (int f = 0; f < kWellFieldCount; ++f)
            if (read1[row][static_cast<size_t>(f)] != read2[row][static_cast<size_t>(f)])
                fail("value differs", static_cast<int>(row), f, read1[row][static_cast<size_t>(f)].text,
                     read2[row][static_cast<size_t>(f)].text);

    const QByteArray text2 = writeTab(second);
    if (text1 != text2)
        fail("second write differs", -1, -1, text1, text2);
    return 0;
}

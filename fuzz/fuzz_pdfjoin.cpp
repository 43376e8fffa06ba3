// Reads any bytes as PDF parts (separated by a "%%NEXT-PART" line) and
// joins them. Properties: no crash or undefined behaviour on any input; a
// refusal leaves the output untouched and gives a reason; a joined file
// lists every object at the offset its table says, and joining it again,
// alone, gives the same bytes.

#include "output/PdfJoin.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_pdfjoin: %s\n", what);
    std::abort();
}

const QByteArray kSeparator("\n%%NEXT-PART\n");

// Whether every in-use entry of the file's cross-reference table points at
// its object's "N G obj" header.
bool objectsWhereTheTableSays(const QByteArray& pdf)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (startxref < 0)
        return false;
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').value(0).toLongLong();
    if (xref <= 0 || xref >= startxref)
        return false;
    const QList<QByteArray> lines = pdf.mid(xref, startxref - xref).split('\n');
    if (lines.size() < 3 || lines[0] != "xref" || !lines[1].startsWith("0 "))
        return false;
    const int count = lines[1].mid(2).toInt();
    for (int n = 0; n < count; ++n) {
        const QByteArray& entry = lines.value(n + 2);
        if (entry.size() != 19)
            return false;
        if (entry.endsWith("f "))
            continue;
        const QByteArray header = QByteArray::number(n) + ' ' + QByteArray::number(entry.mid(11, 5).toInt()) + " obj";
        if (pdf.mid(entry.left(10).toLongLong(), header.size()) != header)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QByteArray> parts;
    for (qsizetype from = 0;;) {
        const qsizetype at = input.indexOf(kSeparator, from);
        parts.append(input.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            break;
        from = at + kSeparator.size();
    }

    const QByteArray untouched("untouched");
    QByteArray joined = untouched;
    QString why;
    if (!joinPdfParts(parts, joined, &why)) {
        if (joined != untouched)
            fail("a refusal changed the output");
        if (why.isEmpty())
            fail("a refusal without a reason");
        return 0;
    }
    if (!objectsWhereTheTableSays(joined))
        fail("an object of the joined file is not where its table says");
    QByteArray again;
    if (!joinPdfParts({joined}, again, &why))
        fail(qPrintable(QStringLiteral("the joined file does not join again: ") + why));
    if (again != joined)
        fail("the joined file joined again alone is not the same");
    return 0;
}

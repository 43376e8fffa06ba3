/*
 * Writes a fixed text of well records, one line of ten fields per record ended by CR LF, laid out
 * with tabs, commas or fixed-width columns. A fixed-seed generator makes every choice, so the same
 * count and layout always give the same bytes. The measurement helper writes a two-decimal number
 * or nothing, and the padding helper fits a fixed-width field to its column.
 */
#include "SyntheticWells.h"

#include <QDate>
#include <cstdint>
#include <cstdio>

namespace {
// Small fixed-seed generator, so every run writes the same file.
struct Lcg {
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    std::uint32_t next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top bits of the 64-bit state are kept: shifting by 33 leaves a value of at most 31
        // bits.
        return static_cast<std::uint32_t>(state >> 33);
    }
    // n must be positive; the result lies in 0 to n-1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

const char* const kStatus[] = {"ACT", "INACT", "DRY", "NOACC", "AB", "DEST"};
const char* const kWords[] = {"water", "clear", "turbid", "purged", "three", "volumes", "odor", "slight",
                              "casing", "intact", "cap", "replaced", "sampled", "after", "rain", "silt"};

void measurement(QByteArray& out, Lcg& rng, int scale)
{
    if (rng.below(10) == 0)
        return; // about one in ten is empty
    // With scale 2 the hundredths lie in 0..199, written as "0.00" to "1.99".
    const int hundredths = rng.below(scale * 100);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%02d", hundredths / 100, hundredths % 100);
    out.append(buf);
}

// Fits the text written since from to width: "DRY" in a width of 5 becomes "DRY  ", and a longer
// text is cut to width.
void pad(QByteArray& out, qsizetype from, int width)
{
    const qsizetype used = out.size() - from;
    if (used < width)
        out.append(QByteArray(width - used, ' '));
    else
        out.truncate(from + width);
}
} // namespace

QByteArray syntheticWellText(int records, SyntheticLayout layout)
{
    Lcg rng;
    QByteArray out;
    // The fixed widths sum to 344, so with CR LF a fixed-width record takes exactly 346 bytes.
    out.reserve(static_cast<qsizetype>(records) * (layout == SyntheticLayout::Fixed ? 346 : 104));
    const char sep = layout == SyntheticLayout::Comma ? ',' : '\t';
    const QDate first(1995, 1, 1);
    const int widths[10] = {12, 15, 5, 10, 15, 15, 15, 15, 240, 2};
    char buf[64];
    for (int i = 0; i < records; ++i) {
        const char* status = kStatus[rng.below(6)];
        QByteArray values[10];
        std::snprintf(buf, sizeof buf, "T06%08d", 100000 + rng.below(900000));
        values[0] = buf;
        std::snprintf(buf, sizeof buf, "MW-%d", 1 + rng.below(60));
        values[1] = buf;
        values[2] = status;
        const QDate d = first.addDays(rng.below(30 * 365));
        std::snprintf(buf, sizeof buf, "%d/%d/%d", d.month(), d.day(), d.year());
        values[3] = buf;
        measurement(values[4], rng, 2);
        measurement(values[5], rng, 60);
        measurement(values[6], rng, 4);
        measurement(values[7], rng, 120);
        // Whole words joined by spaces until the length is reached, then cut, so the description
        // holds 30 to 60 characters.
        const int descLength = 30 + rng.below(31);
        while (values[8].size() < descLength) {
            if (!values[8].isEmpty())
                values[8].append(' ');
            values[8].append(kWords[rng.below(16)]);
        }
        values[8].truncate(descLength);
        // An ACT status gets "N" four times in five, otherwise "Y"; every other status is empty
        // two times in three, otherwise "N".
        values[9] = (status[0] == 'A' && status[1] == 'C') ? (rng.below(5) ? "N" : "Y") : (rng.below(3) ? "" : "N");
        for (int f = 0; f < 10; ++f) {
            if (layout == SyntheticLayout::Fixed) {
                const qsizetype from = out.size();
                out.append(values[f]);
                pad(out, from, widths[f]);
                continue;
            }
            if (f > 0)
                out.append(sep);
            // Only the comma layout quotes, and only values holding a comma; tab values are
            // written as they are.
            const bool quote = layout == SyntheticLayout::Comma && values[f].contains(',');
            if (quote)
                out.append('"');
            out.append(values[f]);
            if (quote)
                out.append('"');
        }
        out.append("\r\n");
    }
    return out;
}

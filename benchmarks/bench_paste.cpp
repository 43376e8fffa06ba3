// Pastes N lines of tab-separated cells (a synthetic deliverable's text, as
// a spreadsheet would copy it, without a caption line) into a document of
// M records: appended as new records, taken back, then overwriting the
// first N records; each through the table's rules as one undo step.
//   build/release/bench_paste [N] [M]

#include "SyntheticWells.h"
#include "editing/ClipboardTable.h"
#include "editing/PasteRecords.h"
#include "records/VantrelDataModule.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {
double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int records = argc > 2 ? std::atoi(argv[2]) : 1000000;
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    TWellTable& t = dm.kbmVANTREL;
    dm.OpenDeliverableText(QStringLiteral("bench.zip"), syntheticWellText(records));
    const QByteArray text = syntheticWellText(lines);

    QElapsedTimer timer;
    timer.start();
    const TClipboardTable cells = TClipboardTable::parse(text);
    const double parse = seconds(timer);

    TPasteRequest request;
    request.cells = &cells;
    for (int f = 0; f < kWellFieldCount; ++f)
        request.fields.push_back(f);
    int progressCalls = 0;
    request.progress = [&](int, int) {
        ++progressCalls;
        return true;
    };
    timer.restart();
    const TPasteResult appended = pasteRecords(dm, request);
    const double append = seconds(timer);
    timer.restart();
    dm.Undo();
    const double undoAppend = seconds(timer);
    const bool back = t.RecordCount() == records && !dm.IsDirty();

    request.targetRows.resize(static_cast<std::size_t>(std::min(lines, records)));
    std::iota(request.targetRows.begin(), request.targetRows.end(), 0);
    timer.restart();
    const TPasteResult overwritten = pasteRecords(dm, request);
    const double overwrite = seconds(timer);
    timer.restart();
    dm.Undo();
    const double undoOverwrite = seconds(timer);

    std::printf("document: %d records; pasted: %d lines (%lld bytes)\n", records, cells.rowCount(),
                static_cast<long long>(text.size()));
    std::printf("parse: %.3f s\n", parse);
    std::printf("append as new records: %.3f s (%d stored, %d refused)\nundo it: %.3f s\n", append, appended.stored,
                appended.refusedCount, undoAppend);
    std::printf("overwrite the first records: %.3f s (%d stored, %d refused)\nundo it: %.3f s\n", overwrite,
                overwritten.stored, overwritten.refusedCount, undoOverwrite);
    std::printf("parse + append: %.3f s; progress calls: %d; document as opened after the undo: %s\n", parse + append,
                progressCalls, back ? "yes" : "NO");
    return back ? 0 : 1;
}

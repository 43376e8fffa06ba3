// Deletes every record of an N-record document as one step, undoes and redoes
// it, and reports the times and what the step holds against the packed size
// of the deleted records. Also times replacing a field of every record as
// one gathered step and undoing that.
//   build/release/bench_undo [N]

#include "SyntheticDocument.h"
#include "records/VantrelDataModule.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {
// A digest of every field of every record, to tell that an undo put back what was there.
quint64 digest(const TWellTable& t)
{
    quint64 h = 1469598103934665603ull;
    for (int row = 0; row < t.RecordCount(); ++row) {
        for (int f = 0; f < kWellFieldCount; ++f) {
            const QByteArray text = t.displayTextAt(row, f);
            for (char c : text)
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            h = (h ^ 0xFF) * 1099511628211ull;
        }
    }
    return h;
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    const int n = benchRecordCount(argc, argv);
    TSyntheticDocument dm(n);
    TWellTable& t = dm.kbmVANTREL;
    const quint64 before = digest(t);
    std::size_t packed = 0;
    for (int row = 0; row < t.RecordCount(); ++row)
        packed += static_cast<std::size_t>(t.packedAt(row).size());
    std::vector<int> rows(static_cast<std::size_t>(t.RecordCount()));
    std::iota(rows.begin(), rows.end(), 0);

    QElapsedTimer timer;
    timer.start();
    t.DeleteRows(rows);
    const double deleteAll = seconds(timer);
    const std::size_t held = dm.undoHistory.bytesHeld();
    timer.restart();
    dm.Undo();
    const double undoDelete = seconds(timer);
    const bool same = digest(t) == before && !dm.IsDirty();
    timer.restart();
    dm.Redo();
    const double redoDelete = seconds(timer);
    const bool empty = t.RecordCount() == 0;
    dm.Undo();

    // Every record's description changed in one gathered step, as a
    // replace-all does, then undone.
    timer.restart();
    {
        TUndoStepScope scope(dm.undoHistory, "Replace all");
        const TDisabledControls controls(t);
        for (int row = 0; row < t.RecordCount(); ++row) {
            t.MoveTo(row);
            t.Edit();
            dm.kbmVANTRELGW_Meas_Desc.SetAsString("replaced");
            t.Post();
        }
    }
    const double replaceAll = seconds(timer);
    timer.restart();
    dm.Undo();
    const double undoReplace = seconds(timer);
    const bool sameAgain = digest(t) == before;

    std::printf("records: %d\n", n);
    std::printf("delete all: %.3f s\nundo delete all: %.3f s\nredo delete all: %.3f s\n", deleteAll, undoDelete,
                redoDelete);
    std::printf("history held for the deletion: %zu bytes; packed size of the records: %zu bytes (%.3f)\n", held,
                packed, double(held) / double(packed));
    std::printf("edit every record as one step: %.3f s\nundo it: %.3f s\n", replaceAll, undoReplace);
    std::printf("records as before after each undo: %s\n", same && empty && sameAgain ? "yes" : "NO");
    return same && empty && sameAgain ? 0 : 1;
}

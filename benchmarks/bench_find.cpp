// Finds and replaces in an N-record document through the start-up view:
// the next match far away, counting every match, the place of a match
// ("3 of 120") and a replace-all of 100,000 matches, then its undo. Each
// figure is wall time and, in brackets, the processor time of every thread
// (the machine may be shared: the second is the steadier).
//   build/release/bench_find [N]

#include "CpuClock.h"
#include "SyntheticDocument.h"
#include "editing/FindText.h"
#include "gridview/GridRowView.h"
#include "records/VantrelDataModule.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double processSeconds()
{
    return processCpuMs() / 1000.0;
}
// Wall and processor time since start().
struct Timer {
    QElapsedTimer wall;
    double cpu = 0;
    void start()
    {
        cpu = processSeconds();
        wall.start();
    }
};
QByteArray seconds(const Timer& timer)
{
    const double wall = double(timer.wall.nsecsElapsed()) / 1e9;
    return QByteArray::number(wall, 'f', 3) + " s (cpu " + QByteArray::number(processSeconds() - timer.cpu, 'f', 3) + " s)";
}
const std::vector<int> kAllFields = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date, fiDTFProd,
                                     fiDTW,       fiRiser_Ht,      fiTot_Depth, fiSheen,      fiGW_Meas_Desc};
} // namespace

int main(int argc, char** argv)
{
    const int n = benchRecordCount(argc, argv);
    TSyntheticDocument dm(n);
    TWellTable& t = dm.kbmVANTREL;
    TGridRowView view(t);
    view.refresh();
    TTextFinder finder(t, view);
    Timer timer;

    // A text no cell holds: the whole view is walked (the worst case of Find Next).
    for (const char* text : {"no such text", "123.45"}) {
        finder.setQuery({text, false, false, kAllFields});
        timer.start();
        const auto m = finder.next({}, false);
        std::printf("find next of \"%s\" (%s): %s\n", text, m ? "found" : "none", seconds(timer).constData());
    }
    // The last record's Global_ID, from the first record: nearly every cell before it.
    const QByteArray last = t.displayTextAt(int(view.records().back()), fiGlobal_ID);
    finder.setQuery({last, true, true, kAllFields});
    timer.start();
    const auto far = finder.next({0, fiGlobal_ID}, false);
    std::printf("find next of the last record's ID from the first: %s (%s)\n", seconds(timer).constData(), far ? "found" : "none");

    finder.setQuery({"MW-1", false, false, kAllFields});
    timer.start();
    const int count = finder.count();
    std::printf("count every match of \"MW-1\": %s (%d matches)\n", seconds(timer).constData(), count);
    const auto some = finder.next({int(view.records().size()) / 2, fiGlobal_ID}, false);
    timer.start();
    const int place = some ? finder.ordinal(*some) : 0;
    std::printf("place of a match in the middle: %s (%d of %d)\n", seconds(timer).constData(), place, count);
    finder.setQuery({".5", false, false, kAllFields});
    timer.start();
    const int numbers = finder.count();
    std::printf("count every match of \".5\" (depths formatted): %s (%d matches)\n", seconds(timer).constData(), numbers);

    // Replace-all of 100,000 matches: "MW-1" in the field point names
    // MW-1 and MW-10 to MW-19, in the view's first 100,000 records that hold it.
    finder.setQuery({"MW-1", false, false, {fiField_Pt_Name}});
    std::vector<int> rows;
    constexpr std::size_t kReplaced = 100000;
    for (std::uint32_t r : view.records())
        if (rows.size() < kReplaced && finder.matches(int(r), fiField_Pt_Name))
            rows.push_back(int(r));
    timer.start();
    const TReplaceResult r = replaceInRecords(dm, finder, rows, "OW-1");
    const QByteArray replace = seconds(timer);
    std::printf("replace all of %zu matches: %s (%d records stored, %d cells, %d refused)\n", rows.size(),
                replace.constData(), r.records, r.cells, r.refusedCount);
    timer.start();
    dm.Undo();
    std::printf("undo it: %s\n", seconds(timer).constData());
    return 0;
}

// Finds and replaces in an N-record document through the start-up view:
// the next match far away, counting every match, the place of a match
// ("3 of 120") and a replace-all of about 100,000 cells, then its undo.
//   build/release/bench_find [N]

#include "SyntheticWells.h"
#include "editing/FindText.h"
#include "gridview/GridRowView.h"
#include "records/VantrelDataModule.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

namespace {
double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}
const std::vector<int> kAllFields = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date, fiDTFProd,
                                     fiDTW,       fiRiser_Ht,      fiTot_Depth, fiSheen,      fiGW_Meas_Desc};
} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    TWellTable& t = dm.kbmVANTREL;
    dm.OpenDeliverableText(QStringLiteral("bench.zip"), syntheticWellText(n));
    TGridRowView view(t);
    view.refresh();
    TTextFinder finder(t, view);
    QElapsedTimer timer;

    // A text no cell holds: the whole view is walked (the worst case of Find Next).
    for (const char* text : {"no such text", "123.45"}) {
        finder.setQuery({text, false, false, kAllFields});
        timer.start();
        const auto m = finder.next({}, false);
        std::printf("find next of \"%s\" (%s): %.3f s\n", text, m ? "found" : "none", seconds(timer));
    }
    // The last record's Global_ID, from the first record: nearly every cell before it.
    const QByteArray last = t.displayTextAt(int(view.records().back()), fiGlobal_ID);
    finder.setQuery({last, true, true, kAllFields});
    timer.start();
    const auto far = finder.next({0, fiGlobal_ID}, false);
    std::printf("find next of the last record's ID from the first: %.3f s (%s)\n", seconds(timer), far ? "found" : "none");

    finder.setQuery({"MW-1", false, false, kAllFields});
    timer.start();
    const int count = finder.count();
    std::printf("count every match of \"MW-1\": %.3f s (%d matches)\n", seconds(timer), count);
    const auto some = finder.next({int(view.records().size()) / 2, fiGlobal_ID}, false);
    timer.start();
    const int place = some ? finder.ordinal(*some) : 0;
    std::printf("place of a match in the middle: %.3f s (%d of %d)\n", seconds(timer), place, count);
    finder.setQuery({".5", false, false, kAllFields});
    timer.start();
    const int numbers = finder.count();
    std::printf("count every match of \".5\" (depths formatted): %.3f s (%d matches)\n", seconds(timer), numbers);

    // Replace-all in the records of one field point name, about 100,000 of a million.
    finder.setQuery({"MW-1", true, true, {fiField_Pt_Name}});
    std::vector<int> rows;
    for (std::uint32_t r : view.records())
        if (finder.matches(int(r), fiField_Pt_Name))
            rows.push_back(int(r));
    timer.start();
    const TReplaceResult r = replaceInRecords(dm, finder, rows, "MW-1A");
    const double replace = seconds(timer);
    std::printf("replace all in %zu records: %.3f s (%d stored, %d refused)\n", rows.size(), replace, r.records,
                r.refusedCount);
    timer.start();
    dm.Undo();
    std::printf("undo it: %.3f s\n", seconds(timer));
    return 0;
}

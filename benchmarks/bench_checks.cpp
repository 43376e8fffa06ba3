// Times the checks on N synthetic records (default 1,000,000): the full
// check, and the re-check that follows each kind of posted change (a value
// edit, a key edit that makes or ends a duplicate, the first of a key whose
// partner lies at the far end, an insert and a delete in the middle). Each
// change is timed as the table's post with the checker following it, and
// the post alone on the same table without a checker, so the difference is
// the checker's share. Wall time; the machine may be shared, so the median
// of several runs is printed beside the worst.
//   build/release/bench_checks [N]

#include "CpuClock.h"
#include "SyntheticWells.h"
#include "checks/RecordChecker.h"
#include "records/VantrelDataModule.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {
struct Timing {
    double median;
    double worst;
};

Timing timeRuns(int runs, const std::function<void(int)>& change)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        change(i);
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void edit(TWellTable& t, int row, int field, const QByteArray& value)
{
    t.MoveTo(row);
    t.Edit();
    t.Field(field).SetAsString(value);
    t.Post();
}

void insertAt(TWellTable& t, int row, const QByteArray& id)
{
    t.MoveTo(row);
    t.Insert();
    t.Field(fiGlobal_ID).SetAsString(id);
    t.Field(fiField_Pt_Name).SetAsString("MW-1");
    t.Field(fiStatus).SetAsString("INACT");
    t.Field(fiGW_Meas_Date).SetAsString("4/5/2016");
    t.Post();
}

// The changes, run on one table: each returns with the table as it found it
// where it can, so the runs repeat alike.
void runChanges(TVantrelDM& dm, const char* label)
{
    TWellTable& t = dm.kbmVANTREL;
    const int n = t.RecordCount();
    const int mid = n / 2;
    const QByteArray farId = t.asStringAt(n - 1, fiGlobal_ID);
    const QByteArray farName = t.asStringAt(n - 1, fiField_Pt_Name);
    const QByteArray farDate = t.asStringAt(n - 1, fiGW_Meas_Date);
    const QByteArray firstId = t.asStringAt(0, fiGlobal_ID);
    const QByteArray firstName = t.asStringAt(0, fiField_Pt_Name);
    const QByteArray firstDate = t.asStringAt(0, fiGW_Meas_Date);
    const int runs = 21;
    std::printf("%s\n", label);
    auto show = [](const char* what, Timing t) {
        std::printf("  %-52s median %7.3f ms, worst %7.3f ms\n", what, t.median, t.worst);
    };
    show("value edit (DTW), key unchanged", timeRuns(runs, [&](int i) {
             edit(t, mid + i, fiDTW, QByteArray::number(1 + i % 7) + ".25");
         }));
    show("key edit making a duplicate of the last record", timeRuns(runs, [&](int i) {
             const int row = mid + i;
             t.MoveTo(row);
             t.Edit();
             t.Field(fiGlobal_ID).SetAsString(farId);
             t.Field(fiField_Pt_Name).SetAsString(farName);
             t.Field(fiGW_Meas_Date).SetAsString(farDate);
             t.Post();
         }));
    // Row 1 repeats row 0's key; moving row 0 away hands the key to row 1,
    // moving it back takes it again. Then the same with the partner at the end.
    edit(t, 1, fiGlobal_ID, firstId);
    edit(t, 1, fiField_Pt_Name, firstName);
    edit(t, 1, fiGW_Meas_Date, firstDate);
    show("key edit of a first record, partner next to it", timeRuns(runs, [&](int i) {
             edit(t, 0, fiGlobal_ID, i % 2 ? firstId : QByteArray("ZZ-MOVED"));
         }));
    edit(t, 0, fiGlobal_ID, firstId);
    t.MoveTo(n - 1);
    t.Edit();
    t.Field(fiGlobal_ID).SetAsString(firstId);
    t.Field(fiField_Pt_Name).SetAsString(firstName);
    t.Field(fiGW_Meas_Date).SetAsString(firstDate);
    t.Post();
    edit(t, 1, fiGlobal_ID, "ZZ-AWAY");
    show("key edit of a first record, partner at the end", timeRuns(runs, [&](int i) {
             edit(t, 0, fiGlobal_ID, i % 2 ? firstId : QByteArray("ZZ-MOVED"));
         }));
    show("insert in the middle", timeRuns(runs, [&](int i) { insertAt(t, mid, "NEW-" + QByteArray::number(i)); }));
    show("delete in the middle", timeRuns(runs, [&](int) {
             t.MoveTo(mid);
             t.Delete();
         }));
}
} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QByteArray text = syntheticWellText(n);
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    dm.OpenDeliverableText(QStringLiteral("bench.zip"), text);
    std::printf("records: %d\n", dm.kbmVANTREL.RecordCount());

    TRecordChecker checker(dm.kbmVANTREL);
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        const double cpu0 = processCpuMs();
        t.start();
        checker.checkAll();
        std::printf("full check: %6lld ms wall, %6.0f ms cpu (%d errors, %d warnings)\n",
                    static_cast<long long>(t.elapsed()), processCpuMs() - cpu0, checker.errorCount(), checker.warningCount());
    }
    runChanges(dm, "posted changes, checker following:");

    TVantrelDM plain(RegionalSettings("M/d/yyyy", '.'));
    plain.OpenDeliverableText(QStringLiteral("bench.zip"), text);
    runChanges(plain, "the same posts without a checker:");
    return 0;
}

// Appends and posts N well records through the table's rules and reports the
// time taken and the bytes held per record.
//   build/release/bench_table [N]

#include "records/VantrelDataModule.h"

#include <QElapsedTimer>
#include <array>
#include <vector>
#include <cstdio>
#include <cstdlib>

// N comes from the first argument, or is 1,000,000 when none is given; the timed loop below
// appends and posts N records.
int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    TWellTable& t = dm.kbmVANTREL;
    const QByteArray desc = "Measured after purging three well volumes; clear";
    // Inputs are made first, so the timing is the table's alone.
    std::vector<std::array<char, 16>> ids(static_cast<size_t>(n)), names(500);
    for (int i = 0; i < n; ++i)
        std::snprintf(ids[static_cast<size_t>(i)].data(), 16, "T06%08d", i);
    for (int i = 0; i < 500; ++i)
        std::snprintf(names[static_cast<size_t>(i)].data(), 16, "MW-%d", i);
    std::vector<QDate> dates(11000);
    // There are 11,000 consecutive days from 1 Jan 1995. Records take them by i % 11000, so dates
    // repeat in that cycle.
    for (int i = 0; i < 11000; ++i)
        dates[static_cast<size_t>(i)] = QDate(1995, 1, 1).addDays(i);
    QElapsedTimer timer;
    timer.start();
    // Paired with EnableControls after the loop, so every append and post in the timing runs
    // between the two calls.
    t.DisableControls();
    for (int i = 0; i < n; ++i) {
        t.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString(ids[static_cast<size_t>(i)].data());
        dm.kbmVANTRELField_Pt_Name.SetAsString(names[static_cast<size_t>(i % 500)].data());
        dm.kbmVANTRELStatus.SetAsString("ACT");
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(dates[static_cast<size_t>(i % 11000)]);
        // DTW runs from 10.00 to 19.99 in steps of 0.01. For example, i = 1234 gives 10 + 234 /
        // 100.0 = 12.34.
        dm.kbmVANTRELDTW.SetAsFloat(10 + (i % 1000) / 100.0);
        dm.kbmVANTRELTot_Depth.SetAsFloat(40.25);
        // Nine records in ten set Riser_Ht. Rows 0, 10, 20 and so on leave it unset.
        if (i % 10)
            dm.kbmVANTRELRiser_Ht.SetAsFloat(2.5);
        // Takes the first 30 to 48 characters of the 48-character desc. For example, i = 5 takes
        // 35.
        dm.kbmVANTRELGW_Meas_Desc.SetAsString(QByteArrayView(desc.constData(), 30 + i % 19));
        dm.kbmVANTRELSheen.SetAsString("N");
        t.Post();
    }
    t.EnableControls();
    const qint64 ms = timer.elapsed();
    // Bytes per record is the table's storageBytes divided by n.
    std::printf("records: %d\nappend+post: %lld ms\nbytes per record: %.1f (packed record and its %zu-byte slot)\n", n,
                static_cast<long long>(ms), double(t.storageBytes()) / n, TRecordStore::kSlotBytes);
    return 0;
}

// Appends and posts N well records through the table's rules and reports the
// time taken and the bytes held per record.
//   build/release/bench_table [N]

#include "records/VantrelDataModule.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    TWellTable& t = dm.kbmVANTREL;
    const QByteArray desc = "Measured after purging three well volumes; clear";
    QElapsedTimer timer;
    timer.start();
    t.DisableControls();
    char id[16];
    char name[16];
    for (int i = 0; i < n; ++i) {
        t.Append();
        std::snprintf(id, sizeof id, "T06%08d", i);
        std::snprintf(name, sizeof name, "MW-%d", i % 500);
        dm.kbmVANTRELGlobal_ID.SetAsString(id);
        dm.kbmVANTRELField_Pt_Name.SetAsString(name);
        dm.kbmVANTRELStatus.SetAsString("ACT");
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(1995, 1, 1).addDays(i % 11000));
        dm.kbmVANTRELDTW.SetAsFloat(10 + (i % 1000) / 100.0);
        dm.kbmVANTRELTot_Depth.SetAsFloat(40.25);
        if (i % 10)
            dm.kbmVANTRELRiser_Ht.SetAsFloat(2.5);
        dm.kbmVANTRELGW_Meas_Desc.SetAsString(QByteArrayView(desc.constData(), 30 + i % 19));
        dm.kbmVANTRELSheen.SetAsString("N");
        t.Post();
    }
    t.EnableControls();
    const qint64 ms = timer.elapsed();
    std::printf("records: %d\nappend+post: %lld ms\nbytes per record: %.1f (record %zu + descriptions)\n", n,
                static_cast<long long>(ms), double(t.storageBytes()) / n, sizeof(WellRecord));
    return 0;
}

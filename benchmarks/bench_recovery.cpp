// The recovery copy's cost at N records, as the editor makes it: the pause
// on the GUI thread (the snapshot of the table, and the longest gap between
// 1 ms timer ticks of the event loop while the copy is written on its own
// thread) and the time until the copy is on disk. For comparison, the same
// write done on the GUI thread.
//   build/release/bench_recovery [N ...]      (default: 100000 1000000)

#include "SyntheticWells.h"
#include "records/VantrelDataModule.h"
#include "recovery/DocumentRecovery.h"
#include "tests/support/ManualClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

int run(int n)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recovery"));
    TVantrelDM dm(RegionalSettings(QStringLiteral("M/d/yyyy"), '.'));
    dm.FImporting = true;
    dm.smiDelimintedVantrel.ReadFromText(syntheticWellText(n));
    dm.FImporting = false;

    auto owned = std::make_unique<ManualClock>();
    ManualClock* clock = owned.get();
    TDocumentRecovery recovery(dm, folder, std::move(owned));

    // One edit makes the document unsaved; 5 s later the copy is due.
    dm.kbmVANTREL.First();
    dm.kbmVANTREL.Edit();
    dm.kbmVANTRELGW_Meas_Desc.SetAsString("edited");
    dm.kbmVANTREL.Post();

    QElapsedTimer total;
    total.start();
    clock->advance(TRecoveryScheduler::kQuietMs); // the snapshot, taken on this thread
    const qint64 snapshotNs = total.nsecsElapsed();
    if (!recovery.writing()) {
        std::fprintf(stderr, "no write started\n");
        return 1;
    }

    QEventLoop loop;
    QString error;
    QObject::connect(&recovery, &TDocumentRecovery::copyWritten, &loop, &QEventLoop::quit);
    QObject::connect(&recovery, &TDocumentRecovery::writeFailed, &loop, [&](const QString& m) {
        error = m;
        loop.quit();
    });
    QTimer tick;
    tick.setInterval(1);
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
        ++ticks;
    });
    sinceTick.start();
    tick.start();
    loop.exec();
    tick.stop();
    const qint64 totalNs = total.nsecsElapsed();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "write failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 copyBytes = QFileInfo(recovery.store().ownCopy().archivePath).size();

    // The same copy written on the GUI thread instead.
    QElapsedTimer inline_;
    inline_.start();
    const QByteArray text = recoveryText(dm.kbmVANTREL.regional(), dm.kbmVANTREL.copyOfRecords());
    recovery.store().write(text, {QString(), QDateTime::currentDateTimeUtc()}, recovery.store().generation());
    const qint64 inlineNs = inline_.nsecsElapsed();

    std::printf("records: %d (copy %lld bytes, text %lld bytes)\n", dm.kbmVANTREL.RecordCount(),
                static_cast<long long>(copyBytes), static_cast<long long>(text.size()));
    std::printf("  GUI thread: snapshot %.1f ms, longest event-loop gap while writing %.1f ms (%d ticks)\n",
                ms(snapshotNs), ms(longestGapNs), ticks);
    std::printf("  total until the copy is on disk: %.1f ms\n", ms(totalNs));
    std::printf("  the same write on the GUI thread would block it %.1f ms\n", ms(inlineNs));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100000, 1000000};
    for (int n : sizes) {
        if (const int code = run(n))
            return code;
    }
    return 0;
}

// Opens a synthetic deliverable of N records the way the editor does: the
// settings store attached to the data module, with the Preferences section
// current and its three keys stored as the dialog writes them; and, for
// comparison, with no store attached. Reports the time of the archive write,
// and of the best of three opens in wall-clock and CPU time (CPU time stays
// meaningful on a busy machine).
//   build/release/bench_open [N] [folder]

#include "SyntheticWells.h"
#include "deliverable/DeliverableArchive.h"
#include "records/VantrelDataModule.h"
#include "settings/rsStorage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct Best {
    qint64 wallMs = -1;
    qint64 cpuMs = -1;
};

Best bestOfThree(TVantrelDM& dm, const QString& path)
{
    Best best;
    QElapsedTimer timer;
    for (int run = 0; run < 3; ++run) {
        const qint64 cpuStart = cpuMs();
        timer.start();
        dm.OpenDeliverable(path);
        const qint64 wall = timer.elapsed();
        const qint64 cpu = cpuMs() - cpuStart;
        if (best.wallMs < 0 || wall < best.wallMs)
            best.wallMs = wall;
        if (best.cpuMs < 0 || cpu < best.cpuMs)
            best.cpuMs = cpu;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir scratch(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bench-open-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/bench-open-XXXXXX"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    const QString path = scratch.filePath(QStringLiteral("wells.zip"));
    const QByteArray text = syntheticWellText(n);
    QElapsedTimer timer;
    timer.start();
    TDeliverableArchive::WriteEntry(path, text);
    const qint64 writeMs = timer.restart();
    TDeliverableArchive::WriteEntry(path, text);
    const qint64 rewriteMs = timer.elapsed();

    TrsStorage settings;
    settings.setRootSection(QStringLiteral("MainForm.rsPropSaver1"));
    settings.writeString(QStringLiteral("Ribbon.ColorSchemeName"), QStringLiteral("Silver"));
    settings.setRootSection(QStringLiteral("PreferencesForm.rsPropSaver"));
    settings.writeString(QStringLiteral("AddGlobal_IDWithLastValue"), QStringLiteral("False"));
    settings.writeString(QStringLiteral("PasteFilePathToClipboardOnSave"), QStringLiteral("True"));
    settings.writeString(QStringLiteral("UseNewItemRow"), QStringLiteral("True"));

    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    const Best bare = bestOfThree(dm, path);
    dm.setSettingsReader(&settings);
    const Best editor = bestOfThree(dm, path);
    std::printf("records: %d stored, %zu left out\nentry text: %lld bytes\nsave as new file: %lld ms\n"
                "save over it: %lld ms\n"
                "open, settings store attached (best of 3): %lld ms wall, %lld ms CPU\n"
                "open, no settings store (best of 3): %lld ms wall, %lld ms CPU\n",
                dm.kbmVANTREL.RecordCount(), dm.leftOutRecords().size(), static_cast<long long>(text.size()),
                static_cast<long long>(writeMs), static_cast<long long>(rewriteMs), static_cast<long long>(editor.wallMs),
                static_cast<long long>(editor.cpuMs), static_cast<long long>(bare.wallMs),
                static_cast<long long>(bare.cpuMs));
    return dm.kbmVANTREL.RecordCount() == n ? 0 : 1;
}

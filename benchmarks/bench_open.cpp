// Opens a synthetic deliverable of N records the way the editor does: the
// settings store attached to the data module, with the Preferences section
// current and its three keys stored as the dialog writes them. Reports the
// time of the archive write, and of the best of three opens.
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
    const qint64 writeMs = timer.elapsed();

    TrsStorage settings;
    settings.setRootSection(QStringLiteral("MainForm.rsPropSaver1"));
    settings.writeString(QStringLiteral("Ribbon.ColorSchemeName"), QStringLiteral("Silver"));
    settings.setRootSection(QStringLiteral("PreferencesForm.rsPropSaver"));
    settings.writeString(QStringLiteral("AddGlobal_IDWithLastValue"), QStringLiteral("False"));
    settings.writeString(QStringLiteral("PasteFilePathToClipboardOnSave"), QStringLiteral("True"));
    settings.writeString(QStringLiteral("UseNewItemRow"), QStringLiteral("True"));

    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    dm.setSettingsReader(&settings);
    qint64 best = -1;
    for (int run = 0; run < 3; ++run) {
        timer.restart();
        dm.OpenDeliverable(path);
        const qint64 ms = timer.elapsed();
        if (best < 0 || ms < best)
            best = ms;
    }
    std::printf("records: %d stored, %zu left out\nentry text: %lld bytes\nsave: %lld ms\nopen (best of 3): %lld ms\n",
                dm.kbmVANTREL.RecordCount(), dm.leftOutRecords().size(), static_cast<long long>(text.size()),
                static_cast<long long>(writeMs), static_cast<long long>(best));
    return dm.kbmVANTREL.RecordCount() == n ? 0 : 1;
}

// Exports N synthetic records (read into the table) to every format through
// the start-up view, as vantrel-cli does, and reports each time; the
// workbook takes the first 65,535 records of a table of that many.
//   build/release/bench_export [N] [folder] [formats, e.g. csv,xls]

#include "SyntheticWells.h"
#include "output/GridExport.h"
#include "output/GridViewSource.h"
#include "records/VantrelDataModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <cstdlib>


int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    // The text goes straight to the delimited reader with FImporting set, then cleared.
    dm.FImporting = true;
    dm.smiDelimintedVantrel.ReadFromText(syntheticWellText(n));
    dm.FImporting = false;
    const int records = dm.kbmVANTREL.RecordCount();
    std::printf("records: %d\n", records);

    QElapsedTimer viewTimer;
    viewTimer.start();
    // The sorted start-up view is timed on its own, so the export times below leave it out.
    const auto allRows = TGridViewSource::startup(dm.kbmVANTREL);
    std::printf("start-up view (sorted): %lld ms\n", static_cast<long long>(viewTimer.elapsed()));
    const IGridSource& all = *allRows;

    TVantrelDM small(RegionalSettings("M/d/yyyy", '.'));
    small.FImporting = true;
    // The workbook's table holds min(n, kExcelMaxRows - 1) records, so a million-record run
    // exports kExcelMaxRows - 1 of them to the sheet.
    small.smiDelimintedVantrel.ReadFromText(syntheticWellText(std::min(n, kExcelMaxRows - 1)));
    const auto sheetRows = TGridViewSource::startup(small.kbmVANTREL);
    const IGridSource& sheet = *sheetRows;

    // What the source alone costs: every display text read once.
    {
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer timer;
        timer.start();
        qint64 bytes = 0;
        for (int r = 0; r < all.rowCount(); ++r)
            for (int c = 0; c < all.columnCount(); ++c)
                bytes += all.cellText(r, c).size();
        std::printf("display texts alone: %lld ms (CPU %lld ms, %lld bytes)\n", static_cast<long long>(timer.elapsed()),
                    static_cast<long long>((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC), static_cast<long long>(bytes));
    }
    const struct {
        TExportKind kind;
        const IGridSource& grid;
    } runs[] = {{TExportKind::Csv, all}, {TExportKind::Tab, all}, {TExportKind::Html, all},
                {TExportKind::Xml, all}, {TExportKind::Excel, sheet}};
    // An optional third argument such as "csv,xls" limits the runs to those whose extension it
    // names; without it every format runs.
    const QStringList only = argc > 3 ? QString::fromLocal8Bit(argv[3]).split(QLatin1Char(',')) : QStringList();
    for (const auto& run : runs) {
        if (!only.isEmpty() && !only.contains(exportExtension(run.kind)))
            continue;
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer timer;
        timer.start();
        // Every format writes to the same base name in the folder; the file is removed once its
        // size is printed.
        const TExportResult result = exportGrid(run.kind, QDir(folder).filePath(QStringLiteral("bench_export")), run.grid);
        const qint64 ms = timer.elapsed();
        const auto cpuMs = static_cast<long long>((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
        std::printf("%s: %d rows, %lld ms (CPU %lld ms), %lld bytes\n", qPrintable(exportExtension(run.kind)),
                    run.grid.rowCount(), static_cast<long long>(ms), cpuMs,
                    static_cast<long long>(QFileInfo(result.fileName).size()));
        QFile::remove(result.fileName);
    }
    // The stylesheet file of this name is removed as well, since the loop removes only each
    // export's own file.
    QFile::remove(QDir(folder).filePath(QStringLiteral("bench_export.xsl")));
    return 0;
}

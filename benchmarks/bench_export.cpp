// Exports N synthetic records (read into the table) to every format and
// reports each time; the workbook takes at most its 65,535 records.
//   build/release/bench_export [N] [folder] [formats, e.g. csv,xls]
// The grid here is the table in its stored order, the start-up columns,
// display texts from the table: the exporters' own cost, as the window's
// view adds only its row order.

#include "SyntheticWells.h"
#include "output/GridExport.h"
#include "records/VantrelDataModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <cstdlib>

namespace {

class TableGrid : public IGridSource {
public:
    TableGrid(const TWellTable& table, int rows) : m_table(table), m_rows(rows) {}
    int columnCount() const override { return int(std::size(kColumns)); }
    QByteArray headerText(int c) const override { return kWellFields[size_t(kColumns[c])].name; }
    int columnWidth(int c) const override { return c == 9 ? 200 : 70; }
    int columnField(int c) const override { return kColumns[c]; }
    Qt::Alignment columnAlignment(int c) const override
    {
        return isMeasurement(kColumns[c]) || kColumns[c] == fiGW_Meas_Date ? Qt::AlignRight : Qt::AlignLeft;
    }
    int rowCount() const override { return m_rows; }
    bool isGroupRow(int) const override { return false; }
    int groupLevel(int) const override { return 0; }
    QByteArray groupText(int) const override { return {}; }
    QByteArray cellText(int r, int c) const override { return m_table.displayTextAt(r, kColumns[c]); }
    QVariant cellValue(int r, int c) const override
    {
        const int field = kColumns[c];
        if (m_table.isNullAt(r, field))
            return {};
        const WellRecord& rec = m_table.recordAt(r);
        if (field == fiGW_Meas_Date)
            return QDate::fromJulianDay(rec.julianDay);
        if (isMeasurement(field))
            return rec.meas[kWellFields[size_t(field)].slot];
        return m_table.displayTextAt(r, field);
    }
    const TGridStyles& styles() const override { return m_styles; }

private:
    static constexpr int kColumns[] = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date, fiDTFProd,
                                       fiDTW,       fiRiser_Ht,      fiTot_Depth, fiSheen,   fiGW_Meas_Desc};
    const TWellTable& m_table;
    int m_rows;
    TGridStyles m_styles;
};

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    dm.FImporting = true;
    dm.smiDelimintedVantrel.ReadFromText(syntheticWellText(n));
    dm.FImporting = false;
    const int records = dm.kbmVANTREL.RecordCount();
    std::printf("records: %d\n", records);

    const TableGrid all(dm.kbmVANTREL, records);
    const TableGrid sheet(dm.kbmVANTREL, std::min(records, kExcelMaxRows - 1));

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
    const QStringList only = argc > 3 ? QString::fromLocal8Bit(argv[3]).split(QLatin1Char(',')) : QStringList();
    for (const auto& run : runs) {
        if (!only.isEmpty() && !only.contains(exportExtension(run.kind)))
            continue;
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer timer;
        timer.start();
        const TExportResult result = exportGrid(run.kind, QDir(folder).filePath(QStringLiteral("bench_export")), run.grid);
        const qint64 ms = timer.elapsed();
        const auto cpuMs = static_cast<long long>((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
        std::printf("%s: %d rows, %lld ms (CPU %lld ms), %lld bytes\n", qPrintable(exportExtension(run.kind)),
                    run.grid.rowCount(), static_cast<long long>(ms), cpuMs,
                    static_cast<long long>(QFileInfo(result.fileName).size()));
        QFile::remove(result.fileName);
    }
    QFile::remove(QDir(folder).filePath(QStringLiteral("bench_export.xsl")));
    return 0;
}

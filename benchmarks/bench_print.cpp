// Print preview of a large report: how long the preview takes to open and to
// show a page anywhere in the report, and how long its PDF takes to write.
// Usage: bench_print [records] [pdf] (default 100000 records; the PDF is
// kept at the given path, else written to a temporary folder). Runs on any
// Qt platform, e.g. QT_QPA_PLATFORM=offscreen.

#include "output/ComponentPrinter.h"
#include "output/ReportDocument.h"
#include "output/ReportPreview.h"
#include "output/ReportRenderer.h"
#include "records/WellRecord.h"
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// The well grid's ten columns over rows of realistic display texts.
class BenchGrid : public IGridSource {
public:
    // Every row is built up front, ten byte arrays per record, so the timed preview and PDF pay
    // only for layout and painting. Record 12, for example, gives "GW100012", "MW-12", "ACT" (12 %
    // 5 is 2), "1/13/2016", ".25" (12 % 3 is 0), "17.37", "2.10", "42.00", "N" and a description
    // ending in "sample 12".
    explicit BenchGrid(int records)
    {
        m_rows.reserve(static_cast<std::size_t>(records));
        for (int i = 0; i < records; ++i) {
            // The suffix wraps every 9973 records, so well names and descriptions repeat across a
            // large report while still varying from row to row.
            const QByteArray n = QByteArray::number(i % 9973);
            m_rows.push_back({"GW" + QByteArray::number(100000 + i), "MW-" + n, i % 5 ? "ACT" : "INACT",
                              QByteArray::number(1 + i % 12) + "/" + QByteArray::number(1 + i % 28) + "/2016",
                              i % 3 ? QByteArray() : QByteArray(".25"), QByteArray::number(5 + i % 40) + ".37",
                              "2.10", QByteArray::number(30 + i % 20) + ".00", i % 5 ? "N" : "",
                              "Purged three volumes; clear, no odour, sample " + n});
        }
    }
    int columnCount() const override { return 10; }
    // The column must be 0 to 9, because the three tables below are indexed directly.
    QByteArray headerText(int column) const override { return kHeaders[column]; }
    int columnWidth(int column) const override { return kWidths[column]; }
    int columnField(int column) const override { return kFields[column]; }
    Qt::Alignment columnAlignment(int column) const override
    {
        // Columns 4 to 7 (DTFProd, DTW, Riser_Ht and Tot_Depth) hold numbers, so they align right.
        return column >= 4 && column <= 7 ? Qt::AlignRight : Qt::AlignLeft;
    }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    // No row is a group row, so the group queries return neutral values.
    bool isGroupRow(int) const override { return false; }
    int groupLevel(int) const override { return 0; }
    QByteArray groupText(int) const override { return {}; }
    QByteArray cellText(int row, int column) const override { return m_rows[std::size_t(row)][std::size_t(column)]; }
    // The value is the display text itself, with no typed number or date behind it.
    QVariant cellValue(int row, int column) const override { return cellText(row, column); }
    const TGridStyles& styles() const override { return m_styles; }

private:
    static constexpr const char* kHeaders[10] = {"Global_ID", "Field_Pt_Name", "Status", "GW_Meas_Date", "DTFProd",
                                                 "DTW", "Riser_Ht", "Tot_Depth", "Sheen", "GW_Meas_Desc"};
    static constexpr int kWidths[10] = {120, 88, 47, 101, 70, 68, 68, 68, 54, 267};
    // Sheen shows before the description, as in the grid.
    static constexpr int kFields[10] = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date, fiDTFProd,
                                        fiDTW,       fiRiser_Ht,      fiTot_Depth, fiSheen,    fiGW_Meas_Desc};
    std::vector<std::vector<QByteArray>> m_rows;
    TGridStyles m_styles;
};

// Elapsed time in milliseconds, kept as a double so that fast page changes still show a fraction.
double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Reads any POSIX clock, here the process's processor clock, which sums the time of every thread.
double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int records = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const BenchGrid grid(records);

    TComponentPrinter printer;
    TQtUserDialogs dialogs;
    printer.ComponentPrinterLink1.setSource(&grid);

    QElapsedTimer opening;
    double openMs = 0;
    int pages = 0;
    std::vector<double> pageMs;
    // The zero-delay timer is queued so that the measuring runs from the event loop once the
    // dialog has opened; the dialog is closed at the end so the preview can finish.
    QObject::connect(&printer, &TComponentPrinter::previewOpened, [&](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            TReportPageView* preview = static_cast<TReportPreviewDialog*>(dialog)->pageView();
            // Grabbing the viewport forces a paint, so openMs includes drawing the first visible
            // pages and not only laying them out.
            preview->viewport()->grab(); // the first pages painted on screen
            openMs = ms(opening);
            pages = preview->pageCount();
            // Paging: jump through the report and paint the page shown.
            for (int page : {2, pages / 2, pages, pages - 1, 1}) {
                QElapsedTimer t;
                t.start();
                preview->setCurrentPage(page - 1);
                preview->viewport()->grab();
                pageMs.push_back(ms(t));
            }
            dialog->close();
        });
    });
    opening.start();
    printer.Preview(nullptr, dialogs);

    double worstPage = 0;
    for (double m : pageMs)
        worstPage = std::max(worstPage, m);
    std::printf("records %d, pages %d\n", records, pages);
    std::printf("preview open (all pages laid out, first pages painted): %.0f ms\n", openMs);
    std::printf("page change and paint: worst %.1f ms over %zu jumps\n", worstPage, pageMs.size());

    QTemporaryDir dir;
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.pdf"));
    QElapsedTimer pdf;
    // The process clock counts every thread, so when several writers run in parallel the CPU
    // figure can exceed the wall time.
    const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    pdf.start();
    // The returned count is printed as the number of page ranges that were written in parallel.
    const int writers = writeReportPdf(grid, path);
    const double wall = ms(pdf);
    std::printf("PDF of the whole report: %.0f ms wall, %.0f ms cpu (%lld bytes, %d page ranges in parallel)\n", wall,
                cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore, static_cast<long long>(QFileInfo(path).size()),
                writers);
    return 0;
}

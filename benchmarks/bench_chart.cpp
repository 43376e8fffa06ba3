// Times the hydrograph on N records (default 1,000,000): the well index's
// build after an open, moving to another well's record until the chart is
// painted again, and the painting of a well with 10,000 measurements. The
// records of each well lie scattered over the table, as after an unsorted
// merge of field sheets.
//   QT_QPA_PLATFORM=offscreen build/release/bench_chart [N]

#include "chart/Hydrograph.h"
#include "records/VantrelDataModule.h"
#include "records/WellIndex.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {
constexpr int kBigWell = 10000;
constexpr int kPerWell = 50;

// One well of kBigWell records (T0600000001 MW-BIG) and wells of kPerWell
// records for the rest, in a shuffled order; about one DTW in twenty is
// missing and one well in ten has free product.
QByteArray wellText(int records)
{
    std::mt19937 rng(42);
    std::vector<int> owners;
    owners.reserve(std::size_t(records));
    for (int i = 0; i < std::min(records, kBigWell); ++i)
        owners.push_back(0);
    for (int i = kBigWell; i < records; ++i)
        owners.push_back(1 + (i - kBigWell) / kPerWell);
    std::shuffle(owners.begin(), owners.end(), rng);
    std::vector<int> seen(owners.empty() ? 1 : std::size_t(*std::max_element(owners.begin(), owners.end()) + 1), 0);
    QByteArray text;
    text.reserve(qsizetype(records) * 64);
    char line[160];
    const QDate first(1990, 1, 1);
    for (const int w : owners) {
        const int k = seen[std::size_t(w)]++;
        const QDate d = first.addDays(w == 0 ? k : k * 30 + w % 30);
        const int dtw = 500 + int(rng() % 3000);
        const bool product = w % 10 == 3;
        std::snprintf(line, sizeof line, "%s\t%s\tINACT\t%d/%d/%d\t%s\t%s\t\t\tmeasured\tN\r\n",
                      w == 0 ? "T0600000001" : QByteArray("T0").append(QByteArray::number(7000000 + w / 8)).constData(),
                      w == 0 ? "MW-BIG" : QByteArray("MW-").append(QByteArray::number(w % 8)).constData(), d.month(),
                      d.day(), d.year(), product ? QByteArray::number(dtw / 200.0, 'f', 2).constData() : "",
                      rng() % 20 == 0 ? "" : QByteArray::number(dtw / 100.0, 'f', 2).constData());
        text.append(line);
    }
    return text;
}

// The view drawn whole, as a paint of the screen would: grabbing renders
// the scene into a pixmap at once, where a repaint may be deferred.
void paint(QChartView& view)
{
    const QPixmap shot = view.grab();
    if (shot.isNull())
        std::fputs("nothing painted\n", stderr);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.'));
    dm.OpenDeliverableText(QStringLiteral("bench.zip"), wellText(n));
    const TWellTable& table = dm.kbmVANTREL;
    std::printf("records: %d\n", table.RecordCount());

    TWellIndex index(table);
    QElapsedTimer timer;
    timer.start();
    const int wells = index.wellCount();
    std::printf("%-52s %7.1f ms (%d wells)\n", "well index built", double(timer.nsecsElapsed()) / 1e6, wells);

    auto* chart = new QChart;
    QChartView view(chart);
    view.resize(1000, 600);
    view.show();
    THydrograph hydrograph(*chart, table, index, table.regional());
    hydrograph.setWells({index.wellOfRow(0)});
    paint(view);

    // The pane's work when the current record moves to another well: the
    // record's well, the chart's series, one paint.
    std::mt19937 rng(7);
    std::vector<double> moves, bigMoves;
    for (int i = 0; i < 200; ++i) {
        int row = int(rng() % std::uint32_t(table.RecordCount()));
        timer.restart();
        const int well = index.wellOfRow(row);
        if (std::vector<int>{well} == hydrograph.wells())
            continue;
        hydrograph.setWells({well});
        paint(view);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        (index.rowsOf(well).size() >= std::size_t(kBigWell) ? bigMoves : moves).push_back(ms);
    }
    std::printf("%-52s %7.1f ms median, %.1f ms max (%zu moves)\n", "move to another well's record, painted",
                median(moves), *std::max_element(moves.begin(), moves.end()), moves.size());
    if (!bigMoves.empty())
        std::printf("%-52s %7.1f ms max (%zu moves)\n", "  of them onto the 10,000-measurement well",
                    *std::max_element(bigMoves.begin(), bigMoves.end()), bigMoves.size());

    const int big = index.findWell("T0600000001", "MW-BIG");
    // Where a big well's time goes.
    for (int i = 0; i < 3; ++i) {
        hydrograph.setWells({index.wellOfRow(int(index.rowsOf(0).size()))});
        paint(view);
        timer.restart();
        const TWellSeries data = wellSeries(table, index, big);
        const double read = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        hydrograph.setWells({big});
        const double set = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        paint(view);
        std::printf("  10,000 measurements: records read %.1f ms; series made (read again) %.1f ms; painted %.1f ms\n",
                    read, set, double(timer.nsecsElapsed()) / 1e6);
    }
    std::vector<double> bigDraws;
    for (int i = 0; i < 5; ++i) {
        hydrograph.setWells({index.wellOfRow(int(index.rowsOf(0).size()))});
        paint(view);
        timer.restart();
        hydrograph.setWells({big});
        paint(view);
        bigDraws.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%-52s %7.1f ms median, %.1f ms max (%lld points)\n", "well of 10,000 measurements, painted",
                median(bigDraws), *std::max_element(bigDraws.begin(), bigDraws.end()),
                static_cast<long long>(hydrograph.lines().front().series->count()));

    // An edit posted in the shown well: the index follows, the chart reads
    // the well again.
    dm.kbmVANTREL.MoveTo(int(index.rowsOf(big)[100]));
    std::vector<double> edits;
    QObject::connect(&index, &TWellIndex::wellChanged, &hydrograph, [&](int) {
        hydrograph.refresh();
        paint(view);
    });
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        dm.kbmVANTREL.Edit();
        dm.kbmVANTREL.Field(fiDTW).SetAsFloat(10 + i);
        dm.kbmVANTREL.Post();
        edits.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%-52s %7.1f ms median, %.1f ms max\n", "edit posted in the 10,000-measurement well, painted",
                median(edits), *std::max_element(edits.begin(), edits.end()));
    return 0;
}

// Shows the well grid on N synthetic records (default 1,000,000) or on a
// deliverable, loaded while the grid is on screen as in the editor, and
// reports how long after the load's records were in the grid's first
// screen was painted (its view's sort and the pick lists' walk included),
// when the pick lists were ready, how long a grid made after the load
// takes to paint, and how long scrolling to the end and painting takes.
// --sort: each column's header clicked as a user clicks it (press and
// release on the header), timed until the grid's rows are painted again;
// --repeat N then clicks the slowest column N more times.
// --copy: every row selected and Ctrl+C pressed, timed until the clipboard
// holds the text; on an X server (xvfb-run) also how long another program
// (xclip) takes to read it and the longest the window's event loop was
// stalled meanwhile. Also the grid's stand-alone harness for looking at it:
//   build/release/bench_grid_paint [N | FILE.zip] [--sort [--repeat N]] [--copy] [--group Status] [--dropdown] [--stay] [--picture OUT.png]
// --stay keeps the window open (for screenshots); --picture saves the grid
// as drawn, open drop-down included; otherwise the program ends after the
// measurements.

#include "CpuClock.h"
#include "SyntheticWells.h"
#include "records/VantrelDataModule.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
// Notes the moment the grid's rows are painted for the first time.
class PaintWatch : public QObject {
public:
    QElapsedTimer* clock = nullptr;
    qint64 firstPaintMs = -1;
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool result = QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (firstPaintMs < 0)
                firstPaintMs = clock->elapsed();
        }
        return result;
    }
};
// The process's processor time: a shared machine stretches wall time.
// Waits until the watched viewport has painted since `before` paints.
qint64 untilPainted(const PaintWatch& watch, int before, const QElapsedTimer& since)
{
    while (watch.paints == before && since.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return since.elapsed();
}

// A left click on a header section, as the mouse gives it.
void clickSection(QHeaderView* header, int logical)
{
    const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
    const QPointF local(at);
    const QPointF global(header->viewport()->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
}

void timeHeaderClicks(TWellGrid& grid, const PaintWatch& watch, int repeats)
{
    QHeaderView* header = grid.cxGrid1DBTableView1->horizontalHeader();
    qint64 slowest = 0;
    int slowestColumn = -1;
    // Clicks a header and prints the time; what it did, when not given, is
    // read from the sort arrow afterwards.
    const auto click = [&](int logical, const char* what) {
        QApplication::processEvents();
        const int before = watch.paints;
        QElapsedTimer t;
        const double cpu0 = processCpuMs();
        t.start();
        clickSection(header, logical);
        const qint64 ms = untilPainted(watch, before, t);
        if (ms > slowest) {
            slowest = ms;
            slowestColumn = logical;
        }
        if (!what)
            what = header->sortIndicatorOrder() == Qt::AscendingOrder ? "ascending" : "descending";
        std::printf("header click on %-13s %-10s painted at %5lld ms wall, %5.0f ms cpu\n",
                    qPrintable(grid.model()->headerData(logical, Qt::Horizontal).toString()), what,
                    static_cast<long long>(ms), processCpuMs() - cpu0);
        return ms;
    };
    for (int v = 0; v < header->count(); ++v)
        click(header->logicalIndex(v), "ascending");
    const int names = TWellGridModel::columnOfField(fiField_Pt_Name);
    click(names, "ascending");
    click(names, "descending");
    std::printf("slowest header click: %lld ms\n", static_cast<long long>(slowest));
    if (repeats <= 0 || slowestColumn < 0)
        return;
    // The slowest column again, each click turning its order: a figure
    // that one pause of a shared machine does not make.
    std::vector<qint64> times;
    const int column = slowestColumn;
    for (int i = 0; i < repeats; ++i)
        times.push_back(click(column, nullptr));
    std::sort(times.begin(), times.end());
    std::printf("%s clicked %d more times: fastest %lld ms, median %lld ms, slowest %lld ms\n",
                qPrintable(grid.model()->headerData(column, Qt::Horizontal).toString()), repeats,
                static_cast<long long>(times.front()), static_cast<long long>(times[times.size() / 2]),
                static_cast<long long>(times.back()));
}

void timeCopy(TWellGrid& grid)
{
    TWellGridView* view = grid.cxGrid1DBTableView1;
    view->setFocus();
    view->selectAll();
    QApplication::processEvents();
    QElapsedTimer t;
    const double cpu0 = processCpuMs();
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(view, &press);
    const qint64 copied = t.elapsed();
    const double cpu = processCpuMs() - cpu0;
    const qsizetype chars = QApplication::clipboard()->text().size();
    std::printf("Ctrl+C of %d rows: clipboard set at %lld ms wall, %.0f ms cpu (%lld characters)\n",
                grid.model()->rowCount(), static_cast<long long>(copied), cpu, static_cast<long long>(chars));
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (QGuiApplication::platformName() != QLatin1String("xcb") || xclip.isEmpty()) {
        std::printf("(run under xvfb-run with xclip installed to time another program's paste)\n");
        return;
    }
    // Another program pastes while this one keeps a 10 ms timer going: the
    // longest gap between its ticks is how long the window did not answer.
    QProcess paste;
    qint64 received = 0;
    QObject::connect(&paste, &QProcess::readyReadStandardOutput, [&] { received += paste.readAllStandardOutput().size(); });
    QElapsedTimer gap;
    qint64 longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, gap.restart());
    });
    t.restart();
    gap.start();
    tick.start(10);
    paste.start(xclip, {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    while (paste.state() != QProcess::NotRunning && t.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    received += paste.readAllStandardOutput().size();
    std::printf("xclip read %lld bytes in %lld ms; the window's longest stall meanwhile %lld ms\n",
                static_cast<long long>(received), static_cast<long long>(t.elapsed()), static_cast<long long>(longestGap));
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Drop-downs open at once, so a picture taken shows them drawn.
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QStringList args = app.arguments().mid(1);
    const bool stay = args.removeAll(QStringLiteral("--stay")) > 0;
    const bool dropdown = args.removeAll(QStringLiteral("--dropdown")) > 0;
    const bool filterDialog = args.removeAll(QStringLiteral("--filter-dialog")) > 0;
    const bool sortClicks = args.removeAll(QStringLiteral("--sort")) > 0;
    int repeats = 0;
    if (const qsizetype i = args.indexOf(QStringLiteral("--repeat")); i >= 0 && i + 1 < args.size()) {
        repeats = args[i + 1].toInt();
        args.remove(i, 2);
    }
    const bool copy = args.removeAll(QStringLiteral("--copy")) > 0;
    QString picture;
    if (const qsizetype i = args.indexOf(QStringLiteral("--picture")); i >= 0 && i + 1 < args.size()) {
        picture = args[i + 1];
        args.remove(i, 2);
    }
    QString groupBy;
    if (const qsizetype i = args.indexOf(QStringLiteral("--group")); i >= 0 && i + 1 < args.size()) {
        groupBy = args[i + 1];
        args.remove(i, 2);
    }
    const QString source = args.value(0, QStringLiteral("1000000"));

    TVantrelDM dm(RegionalSettings::fromSystem());
    // The moment the load's records are in: the table's last reset, before
    // the grid (connected later) sorts its view.
    QElapsedTimer clock;
    QObject::connect(&dm.kbmVANTREL, &TWellTable::resetDone, [&clock] { clock.restart(); });

    // As in the editor: the grid is on screen, empty, when a file is opened.
    TWellGrid grid(dm.kbmVANTREL);
    grid.setWindowTitle(QStringLiteral("Vantrel Editor - grid"));
    PaintWatch watch;
    watch.clock = &clock;
    grid.cxGrid1DBTableView1->viewport()->installEventFilter(&watch);
    grid.resize(1280, 720);
    clock.start();
    grid.show();
    while (watch.firstPaintMs < 0 && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    QElapsedTimer load;
    load.start();
    if (QFileInfo::exists(source))
        dm.OpenDeliverable(source);
    else
        dm.OpenDeliverableText(QStringLiteral("bench.zip"), syntheticWellText(source.toInt()));
    const qint64 loadReturned = clock.elapsed();
    std::printf("records: %d, load: %lld ms\n", dm.kbmVANTREL.RecordCount(), static_cast<long long>(load.elapsed()));
    // What the window's open does next: the pick lists (their walk here,
    // their collation on another thread).
    std::vector<TColumnTexts> texts = dm.fieldTexts({fiGlobal_ID, fiField_Pt_Name});
    grid.refillPickLists(std::move(texts[0]), std::move(texts[1]));
    const qint64 walked = clock.elapsed();
    watch.firstPaintMs = -1;
    while (watch.firstPaintMs < 0 && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("after the load's records were in: grid's view in the start-up order %lld ms; pick lists' walk %lld ms "
                "more; first screen painted at %lld ms\n",
                static_cast<long long>(loadReturned), static_cast<long long>(walked - loadReturned),
                static_cast<long long>(watch.firstPaintMs));
    QElapsedTimer lists;
    lists.start();
    const qsizetype ids = grid.globalIdPickList().items().size();
    const qsizetype names = grid.fieldPtNamePickList().items().size();
    std::printf("pick lists ready %lld ms after that (%lld Global_IDs, %lld Field_Pt_Names)\n",
                static_cast<long long>(lists.elapsed()), static_cast<long long>(ids), static_cast<long long>(names));

    // A grid made after the load, as at a start-up with a file named.
    {
        QElapsedTimer cold;
        cold.start();
        TWellGrid second(dm.kbmVANTREL);
        PaintWatch secondWatch;
        secondWatch.clock = &cold;
        second.cxGrid1DBTableView1->viewport()->installEventFilter(&secondWatch);
        second.resize(1280, 720);
        const qint64 built = cold.elapsed();
        second.show();
        while (secondWatch.firstPaintMs < 0 && cold.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::printf("a second grid made on the loaded table: built %lld ms, first screen painted at %lld ms\n",
                    static_cast<long long>(built), static_cast<long long>(secondWatch.firstPaintMs));
    }

    // Scrolling to the end paints only the rows on screen.
    QElapsedTimer scroll;
    scroll.start();
    const int before = watch.paints;
    QScrollBar* bar = grid.cxGrid1DBTableView1->verticalScrollBar();
    bar->setValue(bar->maximum());
    while (watch.paints == before && scroll.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("scroll to the last row and paint: %lld ms\n", static_cast<long long>(scroll.elapsed()));
    bar->setValue(0);

    if (sortClicks)
        timeHeaderClicks(grid, watch, repeats);
    if (copy)
        timeCopy(grid);

    if (!groupBy.isEmpty()) {
        for (int c = 0; c < kWellFieldCount; ++c)
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == groupBy)
                grid.groupByColumn(c);
        grid.setGroupByBoxVisible(true);
        // Open the first group, so records show beneath it.
        grid.cxGrid1DBTableView1->toggleGroup(0);
    }
    if (dropdown) {
        QTimer::singleShot(300, &grid, [&grid] {
            TWellGridView* view = grid.cxGrid1DBTableView1;
            TWellGridModel* model = grid.model();
            for (int r = 0; r < model->rowCount(); ++r) {
                if (model->rowKind(r) != TWellGridModel::RecordRow)
                    continue;
                const QModelIndex cell = model->index(r, TWellGridModel::columnOfField(fiStatus));
                view->setCurrentIndex(cell);
                view->edit(cell);
                if (auto* combo = view->findChild<QComboBox*>())
                    combo->showPopup();
                break;
            }
        });
    }
    if (filterDialog) {
        TGridFilter filter;
        filter.conditions = {{fiStatus, TFilterOperator::Equals, "ACT"}, {fiGW_Meas_Desc, TFilterOperator::Contains, "clear"}};
        grid.setFilter(filter);
        QTimer::singleShot(300, &grid, [&grid] { grid.showFilterDialog(); });
    }
    if (!picture.isEmpty()) {
        // The grid as Qt draws it, open drop-downs included, saved as a picture.
        QTimer::singleShot(1200, &grid, [&grid, picture] {
            QPixmap shot = grid.grab();
            QPainter p(&shot);
            for (QWidget* w : QApplication::topLevelWidgets()) {
                const bool popup = (w->windowFlags() & Qt::Popup) == Qt::Popup;
                if (w != &grid && w->isVisible() && (popup || w->isModal()))
                    p.drawPixmap(popup ? grid.mapFromGlobal(w->mapToGlobal(QPoint(0, 0))) : QPoint(200, 120), w->grab());
            }
            p.end();
            shot.save(picture);
            QApplication::quit();
        });
        return QApplication::exec();
    }
    if (stay)
        return QApplication::exec();
    return 0;
}

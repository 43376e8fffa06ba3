// Shows the well grid on N synthetic records (default 1,000,000) or on a
// deliverable, and reports how long after the load returned the grid's
// first screen was painted, and how long scrolling to the end and painting
// takes. Also the grid's stand-alone harness for looking at it:
//   build/release/bench_grid_paint [N | FILE.zip] [--group Status] [--dropdown] [--stay] [--picture OUT.png]
// --stay keeps the window open (for screenshots); --picture saves the grid
// as drawn, open drop-down included; otherwise the program ends after the
// measurements.

#include "SyntheticWells.h"
#include "records/VantrelDataModule.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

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
    QElapsedTimer load;
    load.start();
    if (QFileInfo::exists(source))
        dm.OpenDeliverable(source);
    else
        dm.OpenDeliverableText(QStringLiteral("bench.zip"), syntheticWellText(source.toInt()));
    std::printf("records: %d, load: %lld ms\n", dm.kbmVANTREL.RecordCount(), static_cast<long long>(load.elapsed()));

    // From here on: the grid as the window shows it after an open.
    QElapsedTimer clock;
    clock.start();
    TWellGrid grid(dm.kbmVANTREL);
    grid.setWindowTitle(QStringLiteral("Vantrel Editor - grid"));
    const qint64 built = clock.elapsed();
    QStringList ids, names;
    dm.GetGlobalIDList(ids);
    dm.GetFieldPtNameList(names);
    grid.setPickLists(ids, names);
    const qint64 picked = clock.elapsed();
    PaintWatch watch;
    watch.clock = &clock;
    grid.cxGrid1DBTableView1->viewport()->installEventFilter(&watch);
    grid.resize(1280, 720);
    grid.show();
    while (watch.firstPaintMs < 0 && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("after the load returned: grid with its view in the start-up order %lld ms; pick lists of the data "
                "module %lld ms more; first screen painted at %lld ms (%lld ms after show)\n",
                static_cast<long long>(built), static_cast<long long>(picked - built),
                static_cast<long long>(watch.firstPaintMs), static_cast<long long>(watch.firstPaintMs - picked));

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

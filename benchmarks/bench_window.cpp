// Times the main window's open of a deliverable, step by step, on the
// offscreen platform: the data module's read alone, the pick lists, the
// whole OpenFile in a shown window (wait cursor, view refresh included), and
// how long after the load's records were in the grid's first screen was
// painted (the grid's sort and the pick lists' walk included).
//   build/release/bench_window FILE

#include "records/VantrelDataModule.h"
#include "ui/Main.h"
#include "ui/WellGrid.h"
#include "ui/WellGridView.h"
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Nothing is asked during the run; a box would mean the open failed.
class SilentDialogs : public IUserDialogs {
public:
    void showError(QWidget*, const QString& m) override { std::fprintf(stderr, "error: %s\n", qPrintable(m)); }
    Answer askYesNoCancel(QWidget*, const QString&) override { return Answer::No; }
    void showInformation(QWidget*, const QString& m) override { std::fprintf(stderr, "info: %s\n", qPrintable(m)); }
    void showTitledInformation(QWidget*, const QString&, const QString& m) override { showInformation(nullptr, m); }
    Answer askYesNo(QWidget*, const QString&, Answer) override { return Answer::No; }
    bool askOkCancel(QWidget*, const QString&) override { return false; }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
    QString exportFileName(QWidget*, const QString&) override { return {}; }
    QString chartFileName(QWidget*, const QString&) override { return {}; }
};

// Notes that the grid's rows were painted.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

double seconds(QElapsedTimer& t)
{
    const double s = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_window FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir settings;
    TVantrelDM dm(RegionalSettings::fromSystem());
    // The moment a load's records are in: the table's last reset, before
    // the grid (connected later) sorts its view.
    QElapsedTimer sinceRecordsIn;
    QObject::connect(&dm.kbmVANTREL, &TWellTable::resetDone, [&sinceRecordsIn] { sinceRecordsIn.restart(); });
    SilentDialogs dialogs;
    TMainForm form(dm, &dialogs, settings.filePath(QStringLiteral("vantrel.xml")));
    FirstPaint paint;
    form.findChild<TWellGrid*>()->cxGrid1DBTableView1->viewport()->installEventFilter(&paint);
    form.show();
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    dm.OpenDeliverable(file);
    const double read = seconds(t);
    QStringList ids;
    QStringList names;
    dm.GetGlobalIDList(ids);
    dm.GetFieldPtNameList(names);
    const double lists = seconds(t);
    dm.ResetTable();
    QApplication::processEvents();
    t.restart();
    paint.painted = false;
    form.OpenFile(file);
    const qint64 returned = sinceRecordsIn.elapsed();
    while (!paint.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 firstScreen = sinceRecordsIn.elapsed();
    QApplication::processEvents();
    const double whole = seconds(t);

    std::printf("%d records: read %.2f s, pick lists %.2f s (%lld ids, %lld names), window open %.2f s\n",
                dm.kbmVANTREL.RecordCount(), read, lists, static_cast<long long>(ids.size()),
                static_cast<long long>(names.size()), whole);
    std::printf("after the load's records were in: OpenFile returned at %lld ms, the grid's first screen was painted "
                "at %lld ms\n",
                static_cast<long long>(returned), static_cast<long long>(firstScreen));
    return 0;
}

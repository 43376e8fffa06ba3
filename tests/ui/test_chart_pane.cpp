// The chart pane on the offscreen platform: its series against the records,
// the reversed depth axis, the pick list, points clicked and hovered, Save
// Chart..., and in the window the Chart command, following the grid's
// current record as the user moves with keys and clicks, and the skins.

#include "MainFormFixture.h"
#include "chart/Hydrograph.h"
#include "deliverable/DeliverableArchive.h"
#include "records/WellIndex.h"
#include "ui/ChartPane.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

namespace {
// Rows 0-10. T06 MW-3: rows 0, 2, 4, 6, 7, 9 (row 6 without DTW; rows 2 and
// 6 with DTFProd), written with other cases and blanks; T06 MW-4: rows 1, 5,
// 10; T07 MW-3: rows 3, 8.
const char* const kWells =
    "T06\tMW-3\tINACT\t3/1/2016\t\t12.5\t\t\tthird\t\r\n"
    "T06\tMW-4\tINACT\t1/1/2016\t\t20.25\t\t\t\t\r\n"
    " t06\tmw-3 \tINACT\t1/1/2016\t1.5\t10\t\t\tfirst\t\r\n"
    "T07\tMW-3\tINACT\t1/1/2016\t\t99\t\t\t\t\r\n"
    "T06\tMW-3\tINACT\t2/1/2016\t\t11.25\t\t\tsecond\t\r\n"
    "T06\tMW-4\tINACT\t2/1/2016\t\t21\t\t\t\t\r\n"
    "T06\tMW-3\tINACT\t6/1/2016\t2\t\t\t\tno water level\t\r\n"
    "T06\tMW-3\tINACT\t4/1/2016\t\t13\t\t\t\t\r\n"
    "T07\tMW-3\tINACT\t2/1/2016\t\t98\t\t\t\t\r\n"
    "T06\tMW-3\tINACT\t5/1/2016\t\t14.75\t\t\t\t\r\n"
    "T06\tMW-4\tINACT\t3/1/2016\t\t22\t\t\t\t\r\n";

// What the chart must show for a well, worked out from the table alone:
// the dated records of that Global_ID and field point (case and end blanks
// aside), by date, each value of field as a point.
QList<QPointF> expectedPoints(const TWellTable& t, const QByteArray& id, const QByteArray& name, int field)
{
    // Date and value pairs for every matching row that has both a date and the field; rows without
    // either are the ones the chart must leave out.
    QList<std::pair<QDate, double>> values;
    for (int row = 0; row < t.RecordCount(); ++row) {
        // Trimmed and lowered on both sides, so row 2's " t06" and "mw-3 " count as T06 MW-3.
        if (t.asStringAt(row, fiGlobal_ID).trimmed().toLower() != id.toLower() ||
            t.asStringAt(row, fiField_Pt_Name).trimmed().toLower() != name.toLower())
            continue;
        if (t.isNullAt(row, fiGW_Meas_Date) || t.isNullAt(row, field))
            continue;
        values.append({QDate::fromJulianDay(t.fieldAt(row, fiGW_Meas_Date).julianDay), t.fieldAt(row, field).number});
    }
    // Stable, so records of the same date keep their table order, the same order a series built
    // from the table would have.
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QPointF> out;
    for (const auto& [date, value] : values)
        out.append(QPointF(qreal(date.startOfDay().toMSecsSinceEpoch()), value));
    return out;
}

QStringList seriesNames(const THydrograph& h)
{
    QStringList out;
    for (const auto& line : h.lines())
        out.append(line.series->name());
    return out;
}

const QLineSeries* seriesNamed(const THydrograph& h, const QString& name)
{
    for (const auto& line : h.lines())
        if (line.series->name() == name)
            return line.series;
    return nullptr;
}

// Where a chart point is in the view's viewport.
QPoint viewportPos(QChartView& view, const QLineSeries* series, QPointF value)
{
    QChart* chart = view.chart();
    // mapToPosition takes a non-const series; the cast only meets that signature. Chart
    // coordinates go to the scene, then to the viewport that mouse events are sent to.
    const QPointF inChart = chart->mapToPosition(value, const_cast<QLineSeries*>(series));
    return view.mapFromScene(chart->mapToScene(inChart));
}
} // namespace

class TestChartPane : public QObject, public MainFormFixture {
    Q_OBJECT

    std::unique_ptr<TChartPane> m_pane;

    // The name given to the text is only a label; the table is filled from kWells. The pane works
    // on the data module's table and the scripted dialogs, so it must go before the fixture tears
    // them down.
    TChartPane& paneOnTable()
    {
        dm().OpenDeliverableText(QStringLiteral("wells.zip"), kWells);
        m_pane = std::make_unique<TChartPane>(dm().kbmVANTREL, dialogs());
        m_pane->resize(900, 500);
        m_pane->show();
        return *m_pane;
    }

private slots:
    void init() { setUpFixture(); }
    void cleanup()
    {
        // Reset before tearDownFixture because the pane still refers to the table and dialogs that
        // the teardown destroys.
        m_pane.reset();
        tearDownFixture();
    }

    void seriesPointsEqualTheRecords_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QStringList>("series");
        QTest::addColumn<QString>("caption");
        // T06 MW-3 has six records (rows 0, 2, 4, 6, 7, 9); row 6 has no DTW, hence five DTW
        // points and "1 without DTW", while rows 2 and 6 give the DTFProd series its two points.
        QTest::newRow("MW-3 from its first row") << 0 << QByteArray("T06") << QByteArray("MW-3")
                                                 << QStringList{"MW-3 DTW", "MW-3 DTFProd"}
                                                 << "MW-3 at T06: 6 measurements, 1 without DTW";
        // Row 2 is the one written " t06" / "mw-3 ", so any record of the well leads to the same
        // series and the same caption.
        QTest::newRow("MW-3 from a row written in lower case")
            << 2 << QByteArray("T06") << QByteArray("MW-3") << QStringList{"MW-3 DTW", "MW-3 DTFProd"}
            << "MW-3 at T06: 6 measurements, 1 without DTW";
        // Rows 1, 5 and 10 give three measurements and none of them has DTFProd, so only a DTW
        // series is made.
        QTest::newRow("MW-4 has no free product") << 5 << QByteArray("T06") << QByteArray("MW-4")
                                                  << QStringList{"MW-4 DTW"} << "MW-4 at T06: 3 measurements";
        // Same field point name but a different Global_ID: only rows 3 and 8 belong to this well.
        QTest::newRow("MW-3 of another Global_ID") << 8 << QByteArray("T07") << QByteArray("MW-3")
                                                   << QStringList{"MW-3 DTW"} << "MW-3 at T07: 2 measurements";
    }
    void seriesPointsEqualTheRecords()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, name);
        QFETCH(QStringList, series);
        QFETCH(QString, caption);
        TChartPane& pane = paneOnTable();
        pane.setCurrentRecord(row);
        const THydrograph& h = pane.hydrograph();
        QCOMPARE(seriesNames(h), series);
        QCOMPARE(h.caption(), caption);
        QCOMPARE(pane.chartView()->chart()->title(), caption);
        const TWellTable& t = dm().kbmVANTREL;
        QCOMPARE(seriesNamed(h, series[0])->points(), expectedPoints(t, id, name, fiDTW));
        if (series.size() > 1)
            QCOMPARE(seriesNamed(h, series[1])->points(), expectedPoints(t, id, name, fiDTFProd));

        // Depth grows downward from 0 at the top, past the deepest value;
        // dates in the regional short form.
        QVERIFY(h.depthAxis()->isReverse());
        QCOMPARE(h.depthAxis()->min(), 0.0);
        double deepest = 0;
        for (const auto& line : h.lines())
            for (const QPointF& p : line.series->points())
                deepest = std::max(deepest, p.y());
        QVERIFY(h.depthAxis()->max() >= deepest);
        QCOMPARE(h.dateAxis()->format(), QStringLiteral("M/d/yyyy"));
        const QList<QPointF> dtw = seriesNamed(h, series[0])->points();
        QVERIFY(h.dateAxis()->min().toMSecsSinceEpoch() < dtw.front().x());
        QVERIFY(h.dateAxis()->max().toMSecsSinceEpoch() > dtw.back().x());
        // Reversed on screen too: a deeper point is drawn lower.
        QChart* chart = pane.chartView()->chart();
        const QLineSeries* s = seriesNamed(h, series[0]);
        // With the axis reversed, a depth of 50 maps to a larger y (lower on screen) than a depth
        // of 0 at the same date.
        QVERIFY(chart->mapToPosition(QPointF(dtw.front().x(), 50), const_cast<QLineSeries*>(s)).y() >
                chart->mapToPosition(QPointF(dtw.front().x(), 0), const_cast<QLineSeries*>(s)).y());
    }

    void markersOnlyWhileThePointsCanBeToldApart_data()
    {
        QTest::addColumn<int>("measurements");
        QTest::addColumn<bool>("markers");
        // The two rows sit either side of kMaxMarkedPoints, so an off-by-one in the marker rule
        // fails one of them.
        QTest::newRow("at the limit") << THydrograph::kMaxMarkedPoints << true;
        QTest::newRow("one more") << THydrograph::kMaxMarkedPoints + 1 << false;
    }
    void markersOnlyWhileThePointsCanBeToldApart()
    {
        QFETCH(int, measurements);
        QFETCH(bool, markers);
        QByteArray text;
        // One record per day from 1/1/2000, so every date is distinct; the DTW cycles through 17
        // steps of 0.25 from 10, filling the column after the empty DTFProd one.
        for (int i = 0; i < measurements; ++i) {
            const QDate d = QDate(2000, 1, 1).addDays(i);
            text += "T06\tMW-9\tINACT\t" + d.toString(QStringLiteral("M/d/yyyy")).toLatin1() + "\t\t" +
                    QByteArray::number(10 + (i % 17) * 0.25) + "\t\t\t\t\r\n";
        }
        dm().OpenDeliverableText(QStringLiteral("many.zip"), text);
        m_pane = std::make_unique<TChartPane>(dm().kbmVANTREL, dialogs());
        m_pane->show();
        // Any row of MW-9 selects the well; the middle row is used so the first row is not the
        // only one tested.
        m_pane->setCurrentRecord(measurements / 2);
        const QLineSeries* dtw = m_pane->hydrograph().lines().front().series;
        QCOMPARE(dtw->count(), measurements);
        QCOMPARE(dtw->points(), expectedPoints(dm().kbmVANTREL, "T06", "MW-9", fiDTW));
        QCOMPARE(dtw->pointsVisible(), markers);
    }

    void followsTheTablesChanges()
    {
        TChartPane& pane = paneOnTable();
        TWellTable& t = dm().kbmVANTREL;
        pane.setCurrentRecord(0);
        const THydrograph& h = pane.hydrograph();
        auto dtwPoints = [&] { return seriesNamed(h, QStringLiteral("MW-3 DTW"))->points(); };
        auto expected = [&] { return expectedPoints(t, "T06", "MW-3", fiDTW); };

        struct Step {
            const char* what;
            std::function<void()> act;
            int points;
        };
        // The steps run in order on the same table, each counting on the rows left by the one
        // before. Starting from five DTW points: an edit keeps five, filling row 6 makes six, the
        // insert makes seven, the step labels count on row 4 then being a record of another well,
        // deleting row 0 (the 3/1/2016 record) makes six, and row 3 is then the record edited in
        // the first step, whose rename leaves five.
        const std::vector<Step> steps = {
            {"a posted edit moves its point",
             [&] {
                 t.MoveTo(4);
                 t.Edit();
                 t.Field(fiDTW).SetAsString("30");
                 t.Post();
             },
             5},
            {"a DTW given to the record without one adds a point",
             [&] {
                 t.MoveTo(6);
                 t.Edit();
                 t.Field(fiDTW).SetAsString("16.5");
                 t.Post();
             },
             6},
            {"an inserted record of the well adds a point",
             [&] {
                 t.MoveTo(1);
                 t.Insert();
                 t.Field(fiGlobal_ID).SetAsString("T06");
                 t.Field(fiField_Pt_Name).SetAsString("MW-3");
                 t.Field(fiStatus).SetAsString("INACT");
                 t.Field(fiGW_Meas_Date).SetAsString("7/1/2016");
                 t.Field(fiDTW).SetAsString("17");
                 t.Post();
             },
             7},
            {"a record of another well changes nothing here",
             [&] {
                 t.MoveTo(4);
                 t.Delete();
             },
             7},
            {"a deleted record takes its point",
             [&] {
                 t.MoveTo(0);
                 t.Delete();
             },
             6},
            {"a record renamed to another field point leaves",
             [&] {
                 t.MoveTo(3);
                 t.Edit();
                 t.Field(fiField_Pt_Name).SetAsString("MW-4");
                 t.Post();
             },
             5},
        };
        for (const Step& step : steps) {
            step.act();
            QVERIFY2(seriesNamed(h, QStringLiteral("MW-3 DTW")), step.what);
            QCOMPARE(dtwPoints().size(), step.points);
            // Besides the count, the points must equal a fresh reading of the table after each
            // step, so a moved or stale point also fails.
            QCOMPARE(dtwPoints(), expected());
        }
        QVERIFY(dtwPoints().contains(QPointF(QDate(2016, 7, 1).startOfDay().toMSecsSinceEpoch(), 17)));

        // The deleted current record left the chart on its well until the
        // grid names another record; then the current record renamed: the
        // chart goes with it.
        QCOMPARE(pane.currentRecord(), -1);
        QCOMPARE(seriesNames(h).front(), QStringLiteral("MW-3 DTW"));
        pane.setCurrentRecord(0);
        const int current = pane.currentRecord();
        QCOMPARE(current, 0);
        QCOMPARE(seriesNames(h).front(), QStringLiteral("MW-3 DTW"));
        // Row 0 is now the record inserted in the third step; renaming it while it is current
        // moves the chart to T06 MW-4.
        t.MoveTo(current);
        t.Edit();
        t.Field(fiField_Pt_Name).SetAsString("MW-4");
        t.Post();
        QCOMPARE(seriesNames(h).front(), QStringLiteral("MW-4 DTW"));
        QCOMPARE(h.lines().front().series->points(), expectedPoints(t, "T06", "MW-4", fiDTW));

        // A new document: the chart shows the well again by name.
        dm().OpenDeliverableText(QStringLiteral("other.zip"), kWells);
        QCOMPARE(seriesNames(h).front(), QStringLiteral("MW-4 DTW"));
        QCOMPARE(h.lines().front().series->points(), expectedPoints(t, "T06", "MW-4", fiDTW));
        QCOMPARE(h.lines().front().series->points().size(), 3);
    }

    void pickListAddsFieldPointsOfTheSameGlobalId()
    {
        TChartPane& pane = paneOnTable();
        pane.setCurrentRecord(0);
        // Row 0 is T06 MW-3; the only other field point under T06 is MW-4, and T07's MW-3 is
        // excluded because its Global_ID differs.
        QCOMPARE(pane.fieldPointChoices(), QStringList{"MW-4"});
        QVERIFY(!pane.clearButton()->isEnabled());
        // The user picks MW-4 with the keyboard.
        pane.fieldPointPicker()->setFocus();
        // One step down in the combo box picks MW-4, which adds its series and takes it out of the
        // choices.
        QTest::keyClick(pane.fieldPointPicker(), Qt::Key_Down);
        const THydrograph& h = pane.hydrograph();
        QCOMPARE(seriesNames(h), (QStringList{"MW-3 DTW", "MW-3 DTFProd", "MW-4 DTW"}));
        QCOMPARE(h.lines()[2].series->points(), expectedPoints(dm().kbmVANTREL, "T06", "MW-4", fiDTW));
        QVERIFY(pane.fieldPointChoices().isEmpty());
        QVERIFY(h.caption().endsWith(QStringLiteral("; MW-4 at T06: 3 measurements")));
        // Each series its own colour and legend entry.
        QSet<QRgb> colours;
        for (const auto& line : h.lines())
            colours.insert(line.series->pen().color().rgb());
        QCOMPARE(colours.size(), 3);
        const auto markers = pane.chartView()->chart()->legend()->markers();
        QCOMPARE(markers.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(markers[i]->label(), h.lines()[size_t(i)].series->name());
            // Each legend entry carries its series' name and draws in its series' pen colour, in
            // the same order as lines().
            QCOMPARE(markers[i]->brush().color(), h.lines()[size_t(i)].series->pen().color());
        }

        // Moving to another record of MW-3 keeps the added field point; one of
        // another Global_ID drops it.
        pane.setCurrentRecord(9);
        QCOMPARE(seriesNames(h).size(), 3);
        // Row 3 is T07 MW-3, so the MW-4 added under T06 no longer applies and is dropped.
        pane.setCurrentRecord(3);
        QCOMPARE(seriesNames(h), QStringList{"MW-3 DTW"});
        QCOMPARE(h.caption(), QStringLiteral("MW-3 at T07: 2 measurements"));

        pane.setCurrentRecord(1);
        // The added name is matched without regard to case: "mw-3" adds T06 MW-3's DTW and DTFProd
        // series to MW-4's one, making three.
        pane.addFieldPoint(QStringLiteral("mw-3"));
        QCOMPARE(seriesNames(h).size(), 3);
        QVERIFY(pane.clearButton()->isEnabled());
        QTest::mouseClick(pane.clearButton(), Qt::LeftButton);
        QCOMPARE(seriesNames(h), QStringList{"MW-4 DTW"});
    }

    void clickingAPointActivatesItsRecordAndHoverShowsIt()
    {
        TChartPane& pane = paneOnTable();
        pane.setCurrentRecord(0);
        // Lets the chart lay itself out first, since the positions mapped below depend on its
        // geometry.
        QApplication::processEvents();
        const THydrograph& h = pane.hydrograph();
        const QLineSeries* dtw = seriesNamed(h, QStringLiteral("MW-3 DTW"));
        QSignalSpy activated(&pane, &TChartPane::recordActivated);
        // Row 7: 4/1/2016, 13.
        const QPointF value(QDate(2016, 4, 1).startOfDay().toMSecsSinceEpoch(), 13);
        QVERIFY(dtw->points().contains(value));
        const QPoint at = viewportPos(*pane.chartView(), dtw, value);
        QTest::mouseMove(pane.chartView()->viewport(), at);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tooltip gives the point's field point, its date in the short regional form, and the
        // DTW to two decimals.
        QCOMPARE(QToolTip::text(), QStringLiteral("MW-3 4/1/2016\nDTW 13.00"));
        QTest::mouseClick(pane.chartView()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(activated.count(), 1);
        // The signal carries the table row of the clicked point, here row 7.
        QCOMPARE(activated.at(0).at(0).toInt(), 7);

        // The free product point of row 2 (1/1/2016, 1.5).
        const QLineSeries* product = seriesNamed(h, QStringLiteral("MW-3 DTFProd"));
        const QPointF first(QDate(2016, 1, 1).startOfDay().toMSecsSinceEpoch(), 1.5);
        QTest::mouseClick(pane.chartView()->viewport(), Qt::LeftButton, {},
                          viewportPos(*pane.chartView(), product, first));
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.at(1).at(0).toInt(), 2);
        // The text uses the field point name as row 2 writes it and lists both of its values,
        // whichever series was clicked.
        QCOMPARE(h.pointText(2), QStringLiteral("mw-3 1/1/2016\nDTW 10.00\nDTFProd 1.50"));
    }

    void saveChartWritesTheChosenFile()
    {
        TChartPane& pane = paneOnTable();
        pane.setCurrentRecord(0);
        // Cancelled: nothing written.
        QTest::mouseClick(pane.saveButton(), Qt::LeftButton);
        // fileNames is empty, so the dialog counts as cancelled; its start path is the well's name
        // with .png in the current folder, which the fixture makes the temporary folder.
        QCOMPARE(dialogs().kinds(), QStringList{"chart"});
        QCOMPARE(dialogs().lastText(QStringLiteral("chart")), path(QStringLiteral("MW-3.png")));

        const QString svg = path(QStringLiteral("well.svg"));
        dialogs().fileNames.enqueue(svg);
        QTest::mouseClick(pane.saveButton(), Qt::LeftButton);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("<svg"));
        QVERIFY(bytes.contains("MW-3 at T06: 6 measurements, 1 without DTW"));

        const QString png = path(QStringLiteral("well.png"));
        dialogs().fileNames.enqueue(png);
        QVERIFY(pane.saveChart());
        const QImage image(png);
        // A PNG is written at the chart's own size.
        QCOMPARE(image.size(), pane.chartView()->chart()->size().toSize());

        // A folder that is not there: the error box names the file, and the
        // dialog opens in the folder of the last chart saved.
        const QString nowhere = path(QStringLiteral("missing/well.pdf"));
        dialogs().fileNames.enqueue(nowhere);
        QVERIFY(!pane.saveChart());
        QCOMPARE(dialogs().kinds().last(), QStringLiteral("error"));
        QVERIFY(dialogs().lastText(QStringLiteral("error")).startsWith(
            QStringLiteral("The chart could not be written to '%1'").arg(nowhere)));
        // The failed save's dialog opened in the folder of well.png, the last chart actually
        // written.
        QCOMPARE(dialogs().lastText(QStringLiteral("chart")), m_dir->path());
    }

    void chartCommandFollowsTheGridsCurrentRecord()
    {
        const QString file = path(QStringLiteral("wells.zip"));
        // The pane is made only when the Chart command is first used, so none exists right after
        // opening.
        TDeliverableArchive::WriteEntry(file, kWells);
        TMainForm& f = makeForm();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.OpenFile(file);
        QVERIFY(!f.findChild<TChartPane*>());
        // The Chart command by its key tips: Alt, H (Home), R.
        TWellGridView* grid = f.findChild<TWellGrid*>()->cxGrid1DBTableView1;
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Alt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
        QVERIFY(f.findChild<TChartPane*>());
        QTRY_VERIFY(f.findChild<TChartPane*>()->isVisible());
        QVERIFY(commands().ChartLargeButton->isChecked());

        TWellGridView* view = f.findChild<TWellGrid*>()->cxGrid1DBTableView1;
        TWellGridModel* model = f.findChild<TWellGrid*>()->model();
        const THydrograph& h = f.findChild<TChartPane*>()->hydrograph();
        const TWellIndex& index = f.findChild<TChartPane*>()->wellIndex();
        // Maps the grid's current view row to its table row, then to the well index, the same
        // number the hydrograph lists in wells().
        auto currentWell = [&] { return index.wellOfRow(model->tableRowOf(view->currentIndex().row())); };
        // -2 stands for a chart with no wells.
        auto shownWell = [&] { return h.wells().empty() ? -2 : h.wells().front(); };
        QVERIFY(view->currentIndex().isValid());
        QCOMPARE(shownWell(), currentWell());

        // Down through the grid (the start-up order: T06 MW-3 x6, MW-4 x3,
        // T07 MW-3 x2): the chart follows each record's well.
        view->setFocus();
        QSet<int> seen;
        // Eleven records and ten steps down from the first visits every row; the grid's start-up
        // order groups the rows, so three distinct wells appear.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(shownWell(), currentWell());
            seen.insert(shownWell());
        }
        QCOMPARE(seen.size(), 3);

        // A click on the first record's row.
        const QModelIndex top = model->index(model->rowOfTableRow(0), 1);
        // The click lands on column 1 of the view row that shows table row 0.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(top).center());
        QCOMPARE(model->tableRowOf(view->currentIndex().row()), 0);
        QCOMPARE(shownWell(), index.wellOfRow(0));
        QCOMPARE(h.caption(), QStringLiteral("MW-3 at T06: 6 measurements, 1 without DTW"));

        // A click on a chart point makes its record the grid's current one.
        QApplication::processEvents();
        const QLineSeries* dtw = seriesNamed(h, QStringLiteral("MW-3 DTW"));
        // Row 9 holds T06 MW-3's 5/1/2016 record, DTW 14.75.
        const QPointF value(QDate(2016, 5, 1).startOfDay().toMSecsSinceEpoch(), 14.75);
        QTest::mouseClick(f.findChild<TChartPane*>()->chartView()->viewport(), Qt::LeftButton, {},
                          viewportPos(*f.findChild<TChartPane*>()->chartView(), dtw, value));
        QCOMPARE(model->tableRowOf(view->currentIndex().row()), 9);

        // The dock's own close button unchecks the command; the command shows it again.
        f.findChild<TChartPane*>()->close();
        QVERIFY(!commands().ChartLargeButton->isChecked());
        commands().ChartLargeButton->trigger();
        QTRY_VERIFY(f.findChild<TChartPane*>()->isVisible());
    }

    void chartColoursFollowTheSkin()
    {
        TMainForm& f = makeForm();
        f.show();
        commands().ChartLargeButton->trigger();
        QVERIFY(f.findChild<TChartPane*>());
        QChart* chart = f.findChild<TChartPane*>()->chartView()->chart();
        const auto lightness = [&] { return chart->backgroundBrush().color().lightness(); };
        f.ApplySkin(QStringLiteral("Black"));
        // The skin is applied asynchronously, hence QTRY; a dark background with light title text
        // for Black, the reverse for Silver.
        QTRY_VERIFY(lightness() < 100);
        const QColor blackText = chart->titleBrush().color();
        QVERIFY(blackText.lightness() > 150);
        f.ApplySkin(QStringLiteral("Silver"));
        QTRY_VERIFY(lightness() > 200);
        QVERIFY(chart->titleBrush().color().lightness() < 100);
    }
};

QTEST_MAIN(TestChartPane)
#include "test_chart_pane.moc"

/*
 * Tests that WellTableModel follows the kbmVANTREL table of a TVantrelDM: each posted append
 * raises rowsInserted, a delete drops its row, and cells are formatted by the module's
 * RegionalSettings. A DisableControls/EnableControls batch must arrive as one modelReset with no
 * per-row inserts. It also checks that runGuarded shows a caught EVantrelError in a "Vantrel
 * Editor" box and returns false.
 */
#include "records/VantrelDataModule.h"
#include "ui/ErrorGuard.h"
#include "ui/WellTableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

class TestWellTableModel : public QObject {
    Q_OBJECT
private:
    // Fills every field but the ID and DTW with fixed values; the description's byte 0xE9 must
    // come back from the model as é.
    static void add(TVantrelDM& dm, const char* id, double dtw)
    {
        dm.kbmVANTREL.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString(id);
        dm.kbmVANTRELField_Pt_Name.SetAsString("MW-1");
        dm.kbmVANTRELStatus.SetAsString("DRY");
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        dm.kbmVANTRELDTW.SetAsFloat(dtw);
        dm.kbmVANTRELGW_Meas_Desc.SetAsString("caf\xE9");
        dm.kbmVANTREL.Post();
    }

private slots:
    void followsTheTable()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        WellTableModel model(dm.kbmVANTREL);
        // The tester rechecks the model's consistency after each signal and fails the test through
        // QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        view.setModel(&model);

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        add(dm, "A", 0.5);
        add(dm, "B", 12.345);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 10);
        QCOMPARE(model.headerData(fiGW_Meas_Desc, Qt::Horizontal).toString(), QStringLiteral("GW_Meas_Desc"));
        // With '.' as the separator, 0.5 shows as ".50" with no leading zero, and 12.345 rounds to
        // "12.35".
        QCOMPARE(model.data(model.index(0, fiDTW)).toString(), QStringLiteral(".50"));
        QCOMPARE(model.data(model.index(1, fiDTW)).toString(), QStringLiteral("12.35"));
        QCOMPARE(model.data(model.index(0, fiGW_Meas_Desc)).toString(), QStringLiteral("caf\u00e9"));
        QCOMPARE(model.data(model.index(0, fiGW_Meas_Date)).toString(), QStringLiteral("4/5/2016"));

        dm.kbmVANTREL.MoveTo(0);
        dm.kbmVANTREL.Delete();
        // Deleting row 0 leaves only "B", now at row 0.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, fiGlobal_ID)).toString(), QStringLiteral("B"));

        // A batch between DisableControls and EnableControls is one reset.
        dm.kbmVANTREL.DisableControls();
        dm.ResetTable();
        for (int i = 0; i < 50; ++i)
            add(dm, "X", i);
        dm.kbmVANTREL.EnableControls();
        QCOMPARE(reset.count(), 1);
        // Still 2, so none of the 50 batched appends emitted rowsInserted.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model.rowCount(), 50);
    }

    void guardShowsTheErrorBoxWithPeriod()
    {
        QString shown;
        // A zero timer fires inside the modal box's event loop while runGuarded is blocked, and
        // accept lets it return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("Vantrel Editor"));
            box->accept();
        });
        const bool ok = runGuarded(nullptr, [] { throw EVantrelError(QStringLiteral("Field 'Status' must have a value")); });
        QVERIFY(!ok);
        QCOMPARE(shown, QStringLiteral("Field 'Status' must have a value."));
    }
};

QTEST_MAIN(TestWellTableModel)
#include "test_well_table_model.moc"

// Ctrl+V in the window's grid with text on the clipboard, as spreadsheets
// and the grid's own Ctrl+C put it there: a table of cases, each with the
// cells made current or selected by clicks, the records afterwards, the
// report bar's text and what Undo then names and takes back.

#include "MainFormFixture.h"
#include "ui/OpenReport.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

class TestPaste : public QObject, private MainFormFixture {
    Q_OBJECT

private:
    TWellGridView* view() { return grid()->cxGrid1DBTableView1; }

    void openRecords()
    {
        // A, B and C; C is ACT without a Sheen, as a read may store it.
        const QString file = path(QStringLiteral("paste.zip"));
        {
            TVantrelDM other(regional());
            other.OpenDeliverableText(file, "A\tMW-1\tDRY\t4/5/2016\r\nB\tMW-2\tDRY\t4/6/2016\t\t2.5\r\n"
                                            "C\tMW-3\tACT\t4/7/2016\r\n");
            other.SaveDeliverable(file);
        }
        openInShownWindow(file);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
    }
    void click(int tableRow, int field, Qt::KeyboardModifiers mods = {})
    {
        const QModelIndex cell = cellOf(tableRow, field);
        view()->scrollTo(cell);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, mods, view()->visualRect(cell).center());
        settle();
    }
    void key(int k, Qt::KeyboardModifiers mods)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
        settle();
    }
    QString records()
    {
        QStringList out;
        const TWellTable& t = dm().kbmVANTREL;
        for (int row = 0; row < t.RecordCount(); ++row) {
            QStringList cells;
            for (int f : {int(fiGlobal_ID), int(fiField_Pt_Name), int(fiStatus), int(fiGW_Meas_Date), int(fiDTW),
                          int(fiSheen), int(fiGW_Meas_Desc)})
                cells << (t.isNullAt(row, f) ? QStringLiteral("-") : QString::fromLatin1(t.displayTextAt(row, f)));
            out << cells.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char('\n'));
    }
    // "click:ROW:FIELD", "select:ROW,ROW" (rows by table row, clicked with Ctrl).
    void place(const QString& where)
    {
        const QStringList parts = where.split(QLatin1Char(':'));
        if (parts[0] == QLatin1String("click")) {
            click(parts[1].toInt(), parts[2].toInt());
            return;
        }
        bool first = true;
        for (const QString& row : parts[1].split(QLatin1Char(','))) {
            click(row.toInt(), fiGlobal_ID, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
    }

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void pasteCases_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("after");   // the records after the paste, past A, B and C when appended
        QTest::addColumn<QString>("report");  // the report bar's text, empty when hidden
        QTest::addColumn<QString>("undoName");
        const QString a = QStringLiteral("A MW-1 DRY 4/5/2016 - - -");
        const QString b = QStringLiteral("B MW-2 DRY 4/6/2016 2.50 - -");
        const QString c = QStringLiteral("C MW-3 ACT 4/7/2016 - - -");
        const QString opened = a + u'\n' + b + u'\n' + c;
        const QString gid = QString::number(fiGlobal_ID), name = QString::number(fiField_Pt_Name);

        QTest::newRow("no caption line, CR LF, from Global_ID")
            << "click:0:" + gid << "D\tMW-4\tDRY\t5/1/2016\t\t3\r\nE\tMW-5\tINACT\t2016-05-02\r\n"
            << opened + "\nD MW-4 DRY 5/1/2016 3.00 - -\nE MW-5 INACT 5/2/2016 - - -" << "" << "Paste 2 records";
        QTest::newRow("no caption line, LF, no last line end")
            << "click:1:" + gid << "D\tMW-4\tDRY\t5/1/2016\nE\tMW-5\tDRY\t5/2/2016"
            << opened + "\nD MW-4 DRY 5/1/2016 - - -\nE MW-5 DRY 5/2/2016 - - -" << "" << "Paste 2 records";
        QTest::newRow("field names in another order and case")
            << "click:0:" + gid
            << "DTW\tglobal_id\tSTATUS\tgw_meas_date\tField_Pt_Name\r\n1,234.5\tF\tDRY\t2016-06-01\tMW-6\r\n"
            << opened + "\nF MW-6 DRY 6/1/2016 1234.50 - -" << "" << "Paste 1 record";
        QTest::newRow("the grid's captions, a quoted cell from a spreadsheet")
            << "click:2:" + name
            << "Global ID\tField Point Name\tStatus\tGroundwater Measurement Date\tSheen\tGroundwater Measurement Description\r\n"
               "G\tMW-7\tACT\t6/2/2016\tN\t\"6\"\" casing,\ttab\r\nand a new line\"\r\n"
            << opened + "\nG MW-7 ACT 6/2/2016 - N 6\" casing,\ttab\nand a new line" << "" << "Paste 1 record";
        QTest::newRow("no caption line from the current column: values shift right")
            << "click:0:" + name << "MW-8\tDRY\t6/3/2016\r\n" << opened
            << "1 pasted record was left out." << "";
        QTest::newRow("refusals listed, the rest stored")
            << "click:0:" + gid
            << "Global_ID\tField_Pt_Name\tStatus\tGW_Meas_Date\tDTW\r\n"
               "H\tMW-9\tDRY\t2/30/2016\r\nI\tMW-10\tDRY\t6/4/2016\t1.5\r\nJ\tMW-11\tact\t6/5/2016\r\n"
            << opened + "\nI MW-10 DRY 6/4/2016 1.50 - -" << "2 pasted records were left out." << "Paste 1 record";
        QTest::newRow("a block of rows overwritten, top to bottom")
            << "select:0,1" << "Field_Pt_Name\tDTW\r\nX1\t7\r\nX2\t\r\nX3\t9\r\n"
            << "A X1 DRY 4/5/2016 7.00 - -\nB X2 DRY 4/6/2016 - - -\n" + c << "" << "Paste 2 records";
        QTest::newRow("a block without caption line starts at the first column")
            << "select:0,1" << "Q\tMW-Q\r\nR\tMW-R\r\n"
            << "Q MW-Q DRY 4/5/2016 - - -\nR MW-R DRY 4/6/2016 2.50 - -\n" + c << "" << "Paste 2 records";
    }
    void pasteCases()
    {
        QFETCH(QString, where);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        QFETCH(QString, report);
        QFETCH(QString, undoName);
        openRecords();
        const QString before = records();
        place(where);
        QApplication::clipboard()->setText(clipboard);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(records(), after);
        QCOMPARE(part<TOpenReportBar>()->isVisible() ? part<TOpenReportBar>()->text() : QString(), report);
        QCOMPARE(QString::fromLatin1(dm().undoHistory.undoName()), undoName);
        QCOMPARE(dm().IsDirty(), !undoName.isEmpty());
        if (undoName.isEmpty())
            return;
        // One step: Ctrl+Z takes the whole paste back.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(records(), before);
        QVERIFY(!dm().IsDirty());
    }

    void refusalsAreListedByLine()
    {
        openRecords();
        click(0, fiGlobal_ID);
        QApplication::clipboard()->setText(QStringLiteral("Global_ID\tField_Pt_Name\tStatus\tGW_Meas_Date\r\n"
                                                          "H\tMW-9\tDRY\tsoon\r\nI\tMW-10\tDRY\t6/4/2016\r\n"
                                                          "J\t\tDRY\t6/5/2016\r\n"));
        key(Qt::Key_V, Qt::ControlModifier);
        const QList<TOpenReportRow>& rows = part<TOpenReportBar>()->rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].line, 2);
        QCOMPARE(rows[0].recordNo, 1);
        QCOMPARE(rows[0].problem, QStringLiteral("'soon' is not a valid date"));
        QCOMPARE(rows[1].line, 4);
        QCOMPARE(rows[1].recordNo, 3);
        QCOMPARE(rows[1].problem, QStringLiteral("Field 'Field_Pt_Name' must have a value"));
    }

    void theGridsOwnCopyPastesBackAsNewRecords()
    {
        openRecords();
        click(1, fiGlobal_ID);
        key(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Global ID\t")));
        click(0, fiDTW);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 4);
        QCOMPARE(records().section(QLatin1Char('\n'), 3), QStringLiteral("B MW-2 DRY 4/6/2016 2.50 - -"));
        // The new record is current.
        QCOMPARE(grid()->model()->tableRowOf(view()->currentIndex().row()), 3);
    }

    void ctrlVInAnEditorPastesIntoTheCell()
    {
        openRecords();
        click(0, fiField_Pt_Name);
        key(Qt::Key_F2, Qt::NoModifier);
        QVERIFY(view()->isEditing());
        QApplication::clipboard()->setText(QStringLiteral("Z\tY\r\n"));
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
        QVERIFY(!dm().undoHistory.canUndo());
    }
};

QTEST_MAIN(TestPaste)
#include "test_paste.moc"

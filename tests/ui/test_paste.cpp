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
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class TestPaste : public QObject, private MainFormFixture {
    Q_OBJECT

private:
    // The table view inside the fixture's grid; clicks, keys and selection checks all go through
    // it.
    TWellGridView* view() { return grid()->cxGrid1DBTableView1; }

    // Every case starts from the same three records, so the expected strings in the data tables
    // can name A, B and C at table rows 0, 1 and 2.
    void openRecords()
    {
        // A, B and C; C is ACT without a Sheen, as a read may store it.
        const QString file = writeDeliverableText(QStringLiteral("paste.zip"),
                                                  "A\tMW-1\tDRY\t4/5/2016\r\nB\tMW-2\tDRY\t4/6/2016\t\t2.5\r\n"
                                                  "C\tMW-3\tACT\t4/7/2016\r\n");
        // B's line has an empty fifth value and 2.5 sixth, which records() later shows as B's DTW
        // of 2.50.
        openInShownWindow(file);
        // A count other than three marks the test failed before any clicks are made.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
    }
    void click(int tableRow, int field, Qt::KeyboardModifiers mods = {})
    {
        // The target cell is found from a table row and a field number, not a view row and column.
        const QModelIndex cell = cellOf(tableRow, field);
        // The cell is scrolled into view first, because visualRect is only usable for the click
        // point when the cell lies inside the viewport.
        view()->scrollTo(cell);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, mods, view()->visualRect(cell).center());
        settle();
    }
    void key(int k, Qt::KeyboardModifiers mods)
    {
        // Keys go to whatever widget has focus: the grid after a click, or an open cell editor
        // after F2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
        settle();
    }
    QString records()
    {
        // Rows are read from the table in table order, so the grid's sorting or column layout does
        // not change this text.
        QStringList out;
        const TWellTable& t = dm().kbmVANTREL;
        for (int row = 0; row < t.RecordCount(); ++row) {
            QStringList cells;
            // Only these seven fields are printed, so a value pasted into DTFProd never shows in
            // the compared text.
            for (int f : {int(fiGlobal_ID), int(fiField_Pt_Name), int(fiStatus), int(fiGW_Meas_Date), int(fiDTW),
                          int(fiSheen), int(fiGW_Meas_Desc)})
                cells << (t.isNullAt(row, f) ? QStringLiteral("-") : QString::fromLatin1(t.displayTextAt(row, f)));
            // Cells are joined with single spaces and null cells print as "-", so A prints as "A
            // MW-1 DRY 4/5/2016 - - -".
            out << cells.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char('\n'));
    }
    // "click:ROW:FIELD", "select:ROW,ROW" (rows by table row, clicked with
    // Ctrl), "keys:ROW:FIELD:><" (a click, then Shift+Right for each '>'
    // and Shift+Left for each '<'), "shiftclick:ROW:FIELD:FIELD" (a click,
    // then a Shift+click on the same row).
    void place(const QString& where)
    {
        // The verb is parts[0]; the other parts are the row, the field or fields, or the arrow
        // string.
        const QStringList parts = where.split(QLatin1Char(':'));
        if (parts[0] == QLatin1String("click")) {
            click(parts[1].toInt(), parts[2].toInt());
            return;
        }
        if (parts[0] == QLatin1String("keys")) {
            click(parts[1].toInt(), parts[2].toInt());
            // For "keys:1:F:>>" this clicks row 1 at field F, then presses Shift+Right twice,
            // moving the range's far end two columns right.
            for (QChar c : parts[3])
                key(c == u'>' ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
            return;
        }
        if (parts[0] == QLatin1String("shiftclick")) {
            click(parts[1].toInt(), parts[2].toInt());
            // The Shift+click stays on the clicked row, with the first click's cell as the anchor.
            click(parts[1].toInt(), parts[3].toInt(), Qt::ShiftModifier);
            return;
        }
        // Any other verb, in practice "select", lands here. The first row gets a plain click,
        // which replaces the selection; each later row gets a Ctrl+click, which adds to it. For
        // example, "select:0,1" selects A and B.
        bool first = true;
        for (const QString& row : parts[1].split(QLatin1Char(','))) {
            click(row.toInt(), fiGlobal_ID, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
    }

private slots:
    // Qt Test calls init before each test function and each data row, and cleanup after, so no
    // case sees another case's records, clipboard or undo history.
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void pasteCases_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("clipboard");
        // An appended record comes after A, B and C in the expected text.
        QTest::addColumn<QString>("after");   // the records after the paste, past A, B and C when appended
        QTest::addColumn<QString>("report");  // the report bar's text, empty when hidden
        // An empty undo name means nothing was stored, so the test checks that the form is not
        // dirty and skips the Undo step.
        QTest::addColumn<QString>("undoName");
        const QString a = QStringLiteral("A MW-1 DRY 4/5/2016 - - -");
        // The 2.5 read from the file displays with two decimals.
        const QString b = QStringLiteral("B MW-2 DRY 4/6/2016 2.50 - -");
        const QString c = QStringLiteral("C MW-3 ACT 4/7/2016 - - -");
        const QString opened = a + u'\n' + b + u'\n' + c;
        // place() takes field numbers as text, so they are turned into strings once here.
        const QString gid = QString::number(fiGlobal_ID), name = QString::number(fiField_Pt_Name);

        // With no caption line, the values fill columns from the clicked Global_ID on. The empty
        // fifth value lands in DTFProd and 3 lands in DTW, shown as 3.00. The ISO date 2016-05-02
        // displays as 5/2/2016.
        QTest::newRow("no caption line, CR LF, from Global_ID")
            << "click:0:" + gid << "D\tMW-4\tDRY\t5/1/2016\t\t3\r\nE\tMW-5\tINACT\t2016-05-02\r\n"
            << opened + "\nD MW-4 DRY 5/1/2016 3.00 - -\nE MW-5 INACT 5/2/2016 - - -" << "" << "Paste 2 records";
        // LF line ends and a last line without an end still give two records.
        QTest::newRow("no caption line, LF, no last line end")
            << "click:1:" + gid << "D\tMW-4\tDRY\t5/1/2016\nE\tMW-5\tDRY\t5/2/2016"
            << opened + "\nD MW-4 DRY 5/1/2016 - - -\nE MW-5 DRY 5/2/2016 - - -" << "" << "Paste 2 records";
        // Caption names match fields whatever their case or order. 1,234.5 is read with its
        // thousands separator as 1234.50.
        QTest::newRow("field names in another order and case")
            << "click:0:" + gid
            << "DTW\tglobal_id\tSTATUS\tgw_meas_date\tField_Pt_Name\r\n1,234.5\tF\tDRY\t2016-06-01\tMW-6\r\n"
            << opened + "\nF MW-6 DRY 6/1/2016 1234.50 - -" << "" << "Paste 1 record";
        // The grid's own captions also name fields. The doubled quote becomes one quote, and the
        // tab and line break inside the quotes stay in the description, with CR LF coming back as
        // LF.
        QTest::newRow("the grid's captions, a quoted cell from a spreadsheet")
            << "click:2:" + name
            << "Global ID\tField Point Name\tStatus\tGroundwater Measurement Date\tSheen\tGroundwater Measurement Description\r\n"
               "G\tMW-7\tACT\t6/2/2016\tN\t\"6\"\" casing,\ttab\r\nand a new line\"\r\n"
            << opened + "\nG MW-7 ACT 6/2/2016 - N 6\" casing,\ttab\nand a new line" << "" << "Paste 1 record";
        // Starting at Field_Pt_Name, MW-8 fills that field and Global_ID stays empty. The record
        // is left out, nothing is stored, and there is no undo step.
        QTest::newRow("no caption line from the current column: values shift right")
            << "click:0:" + name << "MW-8\tDRY\t6/3/2016\r\n" << opened
            << "1 record was left out of the paste." << "";
        QTest::newRow("refusals listed, the rest stored")
            << "click:0:" + gid
            << "Global_ID\tField_Pt_Name\tStatus\tGW_Meas_Date\tDTW\r\n"
               "H\tMW-9\tDRY\t2/30/2016\r\nI\tMW-10\tDRY\t6/4/2016\t1.5\r\nJ\tMW-11\tact\t6/5/2016\r\n"
            << opened + "\nI MW-10 DRY 6/4/2016 1.50 - -" << "2 records were left out of the paste." << "Paste 1 record";
        // Two selected rows are overwritten in order, and only the named columns change. X2's
        // empty DTW clears B's 2.50. X3 has no third selected record, so it is left out.
        QTest::newRow("a block of rows overwritten, top to bottom")
            << "select:0,1" << "Field_Pt_Name\tDTW\r\nX1\t7\r\nX2\t\r\nX3\t9\r\n"
            << "A X1 DRY 4/5/2016 7.00 - -\nB X2 DRY 4/6/2016 - - -\n" + c
            << "1 record was left out of the paste." << "Paste 2 records";
        // With no caption line, a selected block fills from Global_ID, and the fields not pasted
        // keep their values, such as B's 2.50.
        QTest::newRow("a block without caption line starts at the first column")
            << "select:0,1" << "Q\tMW-Q\r\nR\tMW-R\r\n"
            << "Q MW-Q DRY 4/5/2016 - - -\nR MW-R DRY 4/6/2016 2.50 - -\n" + c << "" << "Paste 2 records";
        const QString status = QString::number(fiStatus), dtw = QString::number(fiDTW);
        // The three cells are Status, GW_Meas_Date and DTFProd. The empty third value goes to
        // DTFProd, so B's DTW stays 2.50.
        QTest::newRow("Shift+Right twice from B's Status: those three cells of B")
            << "keys:1:" + status + ":>>" << "INACT\t5/5/2016\t\r\n"
            << a + "\nB MW-2 INACT 5/5/2016 2.50 - -\n" + c << "" << "Paste 1 record";
        // Three Shift+Lefts from DTW cover DTFProd, GW_Meas_Date and Status. Four values fill
        // those four cells, so 3 lands in DTW.
        QTest::newRow("Shift+Left from A's DTW back to Status: Status to DTW")
            << "keys:0:" + dtw + ":<<<" << "INACT\t5/8/2016\t\t3\r\n"
            << "A MW-1 INACT 5/8/2016 3.00 - -\n" + b + u'\n' + c << "" << "Paste 1 record";
        QTest::newRow("Shift+click in the row: a second line has no record to go to")
            << "shiftclick:0:" + name + ":" + status << "MW-9\tINACT\r\nMW-10\tDRY\r\n"
            << "A MW-9 INACT 4/5/2016 - - -\n" + b + u'\n' + c << "1 record was left out of the paste."
            << "Paste 1 record";
        // Only Field_Pt_Name and Status of C are stretched. The date and the 4 fall outside, so C
        // keeps 4/7/2016 and the report counts two cells.
        QTest::newRow("cells past the stretched ones are told")
            << "keys:2:" + name + ":>" << "MW-30\tDRY\t1/1/2020\t4\r\n"
            << a + u'\n' + b + "\nC MW-30 DRY 4/7/2016 - - -"
            << "2 cells beyond the selected cells were not pasted." << "Paste 1 record";
        // DTW is named but not selected, so the 9 is dropped and B keeps 2.50, while Status takes
        // INACT.
        QTest::newRow("a caption line names a column outside the stretched cells")
            << "keys:1:" + status + ":>" << "DTW\tStatus\r\n9\tINACT\r\n"
            << a + "\nB MW-2 INACT 4/6/2016 2.50 - -\n" + c
            << "1 cell beyond the selected cells was not pasted." << "Paste 1 record";
        // Going right and back left leaves the whole row selected again, so the paste behaves like
        // a single click and appends.
        QTest::newRow("stretched and back to one cell: appends")
            << "keys:0:" + gid + ":><" << "D\tMW-4\tDRY\t5/1/2016\r\n"
            << opened + "\nD MW-4 DRY 5/1/2016 - - -" << "" << "Paste 1 record";
    }
    void pasteCases()
    {
        QFETCH(QString, where);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        QFETCH(QString, report);
        QFETCH(QString, undoName);
        openRecords();
        // The snapshot taken before any click is what Ctrl+Z must bring back.
        const QString before = records();
        place(where);
        // The clipboard is set after place(), so only the paste reads it.
        QApplication::clipboard()->setText(clipboard);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(records(), after);
        // A hidden report bar counts as empty text, which matches the empty report column.
        QCOMPARE(part<TOpenReportBar>()->isVisible() ? part<TOpenReportBar>()->text() : QString(), report);
        QCOMPARE(QString::fromLatin1(dm().undoHistory.undoName()), undoName);
        // The form is dirty exactly when a paste stored something and left an undo step.
        QCOMPARE(dm().IsDirty(), !undoName.isEmpty());
        if (undoName.isEmpty())
            return;
        // One step: Ctrl+Z takes the whole paste back.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(records(), before);
        QVERIFY(!dm().IsDirty());
    }

    // What keys and clicks leave selected: the cells of the current row that
    // are highlighted (field numbers in the order shown, "row" when the
    // whole row is), and the current cell.
    void stretchingCellsInARow_data()
    {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("currentField");
        // Expected cell lists are field numbers joined by commas, in the order the columns are
        // shown.
        const auto f = [](int field) { return QString::number(field); };
        QTest::newRow("a click selects the row") << "click:1:" + f(fiStatus) << "row" << int(fiStatus);
        // The grid's column order here is Status, GW_Meas_Date, DTFProd, so two steps right end on
        // DTFProd, which becomes current.
        QTest::newRow("Shift+Right twice")
            << "click:1:" + f(fiStatus) + " right right" << f(fiStatus) + "," + f(fiGW_Meas_Date) + "," + f(fiDTFProd)
            << int(fiDTFProd);
        QTest::newRow("Shift+Left from the anchor goes the other way")
            << "click:1:" + f(fiStatus) + " left left" << f(fiGlobal_ID) + "," + f(fiField_Pt_Name) + "," + f(fiStatus)
            << int(fiGlobal_ID);
        QTest::newRow("Shift+Left after Shift+Right shrinks toward the anchor")
            << "click:1:" + f(fiStatus) + " right right left" << f(fiStatus) + "," + f(fiGW_Meas_Date)
            << int(fiGW_Meas_Date);
        QTest::newRow("back on the anchor: the row again")
            << "click:1:" + f(fiStatus) + " right left" << "row" << int(fiStatus);
        QTest::newRow("Shift+Left at the first column stays")
            << "click:0:" + f(fiGlobal_ID) + " left" << "row" << int(fiGlobal_ID);
        QTest::newRow("Shift+click in the row")
            << "click:2:" + f(fiDTW) + " shiftclick:2:" + f(fiStatus)
            << f(fiStatus) + "," + f(fiGW_Meas_Date) + "," + f(fiDTFProd) + "," + f(fiDTW) << int(fiStatus);
        QTest::newRow("Shift+click after Shift+Right keeps the anchor")
            << "click:2:" + f(fiStatus) + " right shiftclick:2:" + f(fiField_Pt_Name)
            << f(fiField_Pt_Name) + "," + f(fiStatus) << int(fiField_Pt_Name);
        QTest::newRow("a plain arrow ends the range")
            << "click:1:" + f(fiStatus) + " right right plainright" << "row" << int(fiDTW);
        QTest::newRow("a click in the row ends the range")
            << "click:1:" + f(fiStatus) + " right click:1:" + f(fiDTW) << "row" << int(fiDTW);
    }
    void stretchingCellsInARow()
    {
        QFETCH(QString, actions);
        QFETCH(QString, selected);
        QFETCH(int, currentField);
        openRecords();
        // Actions are separated by spaces. Click verbs carry row and field after colons; "right"
        // and "left" are Shift+arrows, and "plainright" is an arrow without Shift.
        for (const QString& action : actions.split(QLatin1Char(' '))) {
            const QStringList parts = action.split(QLatin1Char(':'));
            if (parts[0] == QLatin1String("click"))
                click(parts[1].toInt(), parts[2].toInt());
            else if (parts[0] == QLatin1String("shiftclick"))
                click(parts[1].toInt(), parts[2].toInt(), Qt::ShiftModifier);
            else if (action == QLatin1String("plainright"))
                key(Qt::Key_Right, Qt::NoModifier);
            else
                key(action == QLatin1String("right") ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
        }
        auto* grid = form().findChild<TWellGrid*>();
        QVERIFY(grid);
        TWellGridView* gridView = grid->cxGrid1DBTableView1;
        const QModelIndex current = gridView->currentIndex();
        // The view column is mapped back to a field number, so the check does not depend on where
        // a field's column sits.
        QCOMPARE(TWellGridModel::fieldOfColumn(current.column()), currentField);
        const QItemSelectionModel* selection = gridView->selectionModel();
        QString shown;
        // A fully selected current row is reported as "row" rather than as a list of every column.
        if (selection->isRowSelected(current.row())) {
            shown = QStringLiteral("row");
        } else {
            QStringList fields;
            const QHeaderView* header = gridView->horizontalHeader();
            for (int v = 0; v < header->count(); ++v) {
                // Walking visual positions and mapping each to its logical column lists the fields
                // in on-screen order.
                const int column = header->logicalIndex(v);
                if (selection->isSelected(grid->model()->index(current.row(), column)))
                    fields << QString::number(TWellGridModel::fieldOfColumn(column));
            }
            shown = fields.join(QLatin1Char(','));
        }
        QCOMPARE(shown, selected);
        // Nothing outside the current row is selected.
        for (const QItemSelectionRange& range : selection->selection()) {
            QCOMPARE(range.top(), current.row());
            QCOMPARE(range.bottom(), current.row());
        }
    }

    void detailsAreOneClickAwayUnderThePastesTitle()
    {
        openRecords();
        place(QStringLiteral("select:0,1"));
        QApplication::clipboard()->setText(QStringLiteral("GW_Meas_Date\r\n2/30/2016\r\n5/5/2016\r\n6/6/2016\r\n"));
        key(Qt::Key_V, Qt::ControlModifier);
        auto* bar = form().findChild<TOpenReportBar*>();
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->text(), QStringLiteral("2 records were left out of the paste."));
        // The first push button found in the bar opens the details.
        auto* details = bar->findChild<QPushButton*>();
        QVERIFY(details);
        QTest::mouseClick(details, Qt::LeftButton);
        settle();
        auto* dialog = form().findChild<TOpenReportDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Records left out of the paste"));
        auto* table = dialog->findChild<QTableWidget*>();
        QVERIFY(table);
        QStringList seen;
        // Captions come first, then the cells row by row, so the list reads line, reason, line,
        // reason.
        for (int c = 0; c < table->columnCount(); ++c)
            seen << table->horizontalHeaderItem(c)->text();
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                seen << table->item(r, c)->text();
        QCOMPARE(seen, QStringList({QStringLiteral("Line"), QStringLiteral("Reason"), QStringLiteral("2"),
                                    QStringLiteral("'2/30/2016' is not a valid date"), QStringLiteral("4"),
                                    QStringLiteral("More lines than selected records: not pasted.")}));
        dialog->close();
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

    void copyingStretchedCellsCopiesOnlyThem_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("copied");
        const QString gid = QString::number(fiGlobal_ID), name = QString::number(fiField_Pt_Name),
                      status = QString::number(fiStatus), dtw = QString::number(fiDTW);
        // A copy has the grid's captions on the first line and values on the second, separated by
        // CR LF, with no line end after the last value.
        QTest::newRow("Shift+Right twice")
            << "keys:1:" + name + ":>>"
            << "Field Point Name\tStatus\tGroundwater Measurement Date\r\nMW-2\tDRY\t4/6/2016";
        QTest::newRow("Shift+click back to the first column")
            << "shiftclick:1:" + status + ":" + gid << "Global ID\tField Point Name\tStatus\r\nB\tMW-2\tDRY";
        QTest::newRow("out and back again: two cells")
            << "keys:1:" + gid + ":>><" << "Global ID\tField Point Name\r\nB\tMW-2";
        QTest::newRow("an empty cell in the range")
            << "shiftclick:0:" + status + ":" + dtw
            << "Status\tGroundwater Measurement Date\tDepth to Free Product\tDepth to Water\r\nDRY\t4/5/2016\t\t";
    }

    void copyingStretchedCellsCopiesOnlyThem()
    {
        QFETCH(QString, where);
        QFETCH(QString, copied);
        openRecords();
        place(where);
        key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    // The cells copied from one record go into the same cells of another.
    void stretchedCellsCopyIntoAnotherRecordsCells()
    {
        openRecords();
        place(QStringLiteral("keys:1:%1:>>").arg(fiField_Pt_Name));
        // The copy holds B's Field_Pt_Name, Status and GW_Meas_Date under their captions.
        key(Qt::Key_C, Qt::ControlModifier);
        place(QStringLiteral("keys:0:%1:>>").arg(fiField_Pt_Name));
        key(Qt::Key_V, Qt::ControlModifier);
        // A's three matching cells take B's values and no record is appended, so the count stays
        // 3.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
        QCOMPARE(records().section(QLatin1Char('\n'), 0, 0), QStringLiteral("A MW-2 DRY 4/6/2016 - - -"));
    }

    void theGridsOwnCopyPastesBackAsNewRecords()
    {
        openRecords();
        click(1, fiGlobal_ID);
        // After a single click the whole row is selected, so the copy starts with the full caption
        // line.
        key(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Global ID\t")));
        // A's DTW is current only as a single cell. The caption line names every column, so the
        // paste appends rather than writing from DTW.
        click(0, fiDTW);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 4);
        // section(3) is the fourth line, the appended copy of B.
        QCOMPARE(records().section(QLatin1Char('\n'), 3), QStringLiteral("B MW-2 DRY 4/6/2016 2.50 - -"));
        // The new record is current.
        QCOMPARE(grid()->model()->tableRowOf(view()->currentIndex().row()), 3);
    }

    void ctrlVInAnEditorPastesIntoTheCell()
    {
        openRecords();
        click(0, fiField_Pt_Name);
        // F2 opens the cell editor, which then has focus, so the next Ctrl+V goes to the editor,
        // not the grid.
        key(Qt::Key_F2, Qt::NoModifier);
        QVERIFY(view()->isEditing());
        QApplication::clipboard()->setText(QStringLiteral("Z\tY\r\n"));
        key(Qt::Key_V, Qt::ControlModifier);
        // Tab-separated text pasted into an open editor adds no records and leaves no undo step.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
        QVERIFY(!dm().undoHistory.canUndo());
    }
};

// Runs every private slot as a test under a created application object.
QTEST_MAIN(TestPaste)
#include "test_paste.moc"

// The find bar in the window, driven by keys: Ctrl+F, typing, Enter, F3 and
// Shift+F3 walk the matches in the view's order with "N of M"; match case,
// whole cell and one column narrow them; Ctrl+H's Replace and Replace all
// go through the rules, refusals in the report bar, one undo step.

#include "MainFormFixture.h"
#include "ui/FindBar.h"
#include "ui/OpenReport.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class TestFind : public QObject, private MainFormFixture {
    Q_OBJECT

private:
    // The grid's table view, under the name the grid gives it.
    TWellGridView* view() { return grid()->cxGrid1DBTableView1; }
    TFindBar& bar() { return *part<TFindBar>(); }

    void openRecords()
    {
        // Table order C, A, B; the grid sorts them A, B, C.
        const QString file = writeDeliverableText(QStringLiteral("find.zip"),
                                                  "C\tMW-3\tDRY\t4/7/2016\t\t12.5\t\t\tmw well, Dry\tN\r\n"
                                                  "A\tMW-1\tDRY\t4/5/2016\t\t0.5\t\t\tcheck mw-1\t\r\n"
                                                  "B\tmw-12\tACT\t12/5/2016\t\t2.5\t\t\t\tY\r\n");
        openInShownWindow(file);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
        view()->setFocus();
        settle();
    }
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        // Keys go to whichever widget has focus, as a user's keys would, and the events are
        // settled after each one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
        settle();
    }
    void type(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }
    // "ID.Field" of the grid's current cell.
    QString current()
    {
        const QModelIndex cell = view()->currentIndex();
        // Maps the view's row to a table row; a negative result means the current cell is on no
        // record, which gives "none".
        const int tableRow = grid()->model()->tableRowOf(cell.row());
        if (tableRow < 0)
            return QStringLiteral("none");
        // The record's displayed Global_ID, then the kWellFields name of the field shown in the
        // current cell's column.
        return QString::fromLatin1(dm().kbmVANTREL.displayTextAt(tableRow, fiGlobal_ID)) + u'.' +
               QString::fromLatin1(kWellFields[std::size_t(TWellGridModel::fieldOfColumn(cell.column()))].name);
    }
    bool highlighted(int tableRow, int field)
    {
        const QModelIndex cell = grid()->model()->index(grid()->model()->rowOfTableRow(tableRow),
                                                                TWellGridModel::columnOfField(field));
        // A match counts as highlighted when its cell has any background value.
        return cell.data(Qt::BackgroundRole).isValid();
    }
    int tableRowOf(const char* id)
    {
        for (int row = 0; row < dm().kbmVANTREL.RecordCount(); ++row)
            if (dm().kbmVANTREL.displayTextAt(row, fiGlobal_ID) == id)
                return row;
        return -1;
    }
    void chooseColumn(const QString& caption)
    {
        // Demanding an index above 0 rejects a missing caption (-1) and also the first entry,
        // which is the all-columns choice the bar starts on.
        const int index = bar().column()->findText(caption);
        QVERIFY(index > 0);
        bar().column()->setCurrentIndex(index);
        settle();
    }

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void keysWalkTheMatches()
    {
        openRecords();
        key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar().isVisible());
        QCOMPARE(QApplication::focusWidget(), bar().findText());
        type(QStringLiteral("mw-1"));
        // Case-insensitive "mw-1" matches A's name MW-1, A's description "check mw-1" and B's name
        // mw-12, but nothing in C: three matches. QTRY waits for the count, which shows no
        // position until a match is current.
        QTRY_COMPARE(bar().countText(), QStringLiteral("3 matches"));
        const struct {
            int key;
            Qt::KeyboardModifiers mods;
            const char* current;
            const char* count;
        } steps[] = {
            {Qt::Key_Return, {}, "A.Field_Pt_Name", "1 of 3"},
            {Qt::Key_F3, {}, "A.GW_Meas_Desc", "2 of 3"},
            {Qt::Key_F3, {}, "B.Field_Pt_Name", "3 of 3"},
            {Qt::Key_F3, {}, "A.Field_Pt_Name", "1 of 3"}, // round the end
            {Qt::Key_F3, Qt::ShiftModifier, "B.Field_Pt_Name", "3 of 3"},
            {Qt::Key_F3, Qt::ShiftModifier, "A.GW_Meas_Desc", "2 of 3"},
        };
        for (const auto& s : steps) {
            key(s.key, s.mods);
            QCOMPARE(current(), QString::fromLatin1(s.current));
            QCOMPARE(bar().countText(), QString::fromLatin1(s.count));
        }
        // Ctrl+H on the open bar keeps the place among the matches and, with
        // a text to find, goes on to the replacement; Ctrl+F comes back.
        key(Qt::Key_H, Qt::ControlModifier);
        QVERIFY(bar().replaceText()->isVisible());
        QCOMPARE(QApplication::focusWidget(), bar().replaceText());
        QCOMPARE(bar().countText(), QStringLiteral("2 of 3"));
        key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), bar().findText());
        // Back on the find text, the whole text is selected, so typing replaces it.
        QCOMPARE(bar().findText()->selectedText(), QStringLiteral("mw-1"));
        QCOMPARE(bar().countText(), QStringLiteral("2 of 3"));
        // The matches in the rows shown are highlighted, the rest not.
        QVERIFY(highlighted(tableRowOf("A"), fiField_Pt_Name));
        QVERIFY(highlighted(tableRowOf("A"), fiGW_Meas_Desc));
        QVERIFY(highlighted(tableRowOf("B"), fiField_Pt_Name));
        // C and A's Global_ID hold no "mw-1", so their cells have no background.
        QVERIFY(!highlighted(tableRowOf("C"), fiField_Pt_Name));
        QVERIFY(!highlighted(tableRowOf("A"), fiGlobal_ID));

        // Escape closes the bar and takes the highlight away.
        bar().findText()->setFocus();
        key(Qt::Key_Escape);
        QVERIFY(!bar().isVisible());
        QVERIFY(!highlighted(tableRowOf("A"), fiField_Pt_Name));
    }

    void caseWholeCellAndColumnNarrowTheMatches()
    {
        openRecords();
        key(Qt::Key_F, Qt::ControlModifier);
        type(QStringLiteral("mw-1"));
        QTRY_COMPARE(bar().countText(), QStringLiteral("3 matches"));
        // Match case leaves A's "check mw-1" and B's "mw-12" (2); whole cell then removes both
        // (none); dropping match case leaves A's whole cell "MW-1" (1); with whole cell off and
        // only the description column, "check mw-1" is the single match.
        QTest::mouseClick(bar().matchCase(), Qt::LeftButton);
        QTRY_COMPARE(bar().countText(), QStringLiteral("2 matches"));
        QTest::mouseClick(bar().wholeCell(), Qt::LeftButton);
        QTRY_COMPARE(bar().countText(), QStringLiteral("No matches"));
        QTest::mouseClick(bar().matchCase(), Qt::LeftButton);
        QTRY_COMPARE(bar().countText(), QStringLiteral("1 match"));
        QTest::mouseClick(bar().wholeCell(), Qt::LeftButton);
        chooseColumn(QStringLiteral("Groundwater Measurement Description"));
        QTRY_COMPARE(bar().countText(), QStringLiteral("1 match"));
        bar().findText()->setFocus();
        key(Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("A.GW_Meas_Desc"));
        // Dates and depths by the text they show.
        bar().column()->setCurrentIndex(0);
        bar().findText()->selectAll();
        // Depths are searched as shown: 12.5, 0.5 and 2.5 appear as 12.50, 0.50 and 2.50, so ".50"
        // matches all three.
        type(QStringLiteral(".50"));
        QTRY_COMPARE(bar().countText(), QStringLiteral("3 matches"));
        bar().findText()->selectAll();
        // Dates are searched as shown too; only B's is 12/5/2016.
        type(QStringLiteral("12/5/2016"));
        QTRY_COMPARE(bar().countText(), QStringLiteral("1 match"));
        key(Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("B.GW_Meas_Date"));
    }

    void replaceAllIsOneStepAndRefusalsAreReported()
    {
        openRecords();
        key(Qt::Key_H, Qt::ControlModifier);
        QVERIFY(bar().replaceText()->isVisible());
        // Within Status, "dry" matches A's and C's DRY. Changing a status to "act" needs a Sheen:
        // C has N but A's is blank, so only C changes and A's refusal goes to the report bar.
        type(QStringLiteral("dry"));
        chooseColumn(QStringLiteral("Status"));
        bar().replaceText()->setFocus();
        type(QStringLiteral("act"));
        QTest::mouseClick(bar().replaceAllButton(), Qt::LeftButton);
        settle();
        // A has no Sheen: the rules refuse it; C has one.
        QCOMPARE(dm().kbmVANTREL.displayTextAt(tableRowOf("C"), fiStatus), QByteArray("act"));
        QCOMPARE(dm().kbmVANTREL.displayTextAt(tableRowOf("A"), fiStatus), QByteArray("DRY"));
        QVERIFY(part<TOpenReportBar>()->isVisible());
        QCOMPARE(part<TOpenReportBar>()->text(), QStringLiteral("1 record was left out of the replace."));
        QCOMPARE(part<TOpenReportBar>()->rows().size(), 1);
        QCOMPARE(part<TOpenReportBar>()->rows()[0].problem, QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
        QCOMPARE(dm().undoHistory.undoName(), QByteArray("Replace all (1 record)"));
        QVERIFY(dm().IsDirty());
        // Focus returns to the grid so Ctrl+Z reaches the document's undo, not the line edit's;
        // one step restores C and clears the dirty flag.
        view()->setFocus();
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dm().kbmVANTREL.displayTextAt(tableRowOf("C"), fiStatus), QByteArray("DRY"));
        QVERIFY(!dm().IsDirty());
    }

    // A replace's new Global_ID and Field_Pt_Name values join the pick lists
    // as typed ones do: on top, the last stored first; other values keep
    // their places.
    void replacedValuesJoinThePickLists_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("idsOnTop");
        QTest::addColumn<QString>("namesOnTop");
        // Replace all visits A, B, C in view order and stores OW-1, OW-12, OW-3, so the last
        // stored, OW-3, leads the list.
        QTest::newRow("replace all in Field Point Name, view order A, B, C")
            << "MW-" << "Field Point Name" << "OW-" << true << "" << "OW-3,OW-12,OW-1";
        // In every column, "B" occurs only in B's Global_ID, which becomes Q; no name changes.
        QTest::newRow("replace all in every column")
            << "B" << "All columns" << "Q" << true << "Q" << "";
        QTest::newRow("replace the first match only")
            << "MW-" << "Field Point Name" << "OW-" << false << "" << "OW-1";
        // MW-3 becomes MW-1, which is already listed, so MW-1 moves to the top instead of
        // appearing twice.
        QTest::newRow("a value already listed moves to the top")
            << "MW-3" << "Field Point Name" << "MW-1" << true << "" << "MW-1";
        QTest::newRow("other columns leave the lists")
            << "DRY" << "Status" << "INACT" << true << "" << "";
        // The first DRY match is A, whose blank Sheen makes the rules refuse ACT, so neither list
        // changes.
        QTest::newRow("a refused replace leaves the lists")
            << "DRY" << "Status" << "ACT" << false << "" << "";
    }
    void replacedValuesJoinThePickLists()
    {
        QFETCH(QString, find);
        QFETCH(QString, column);
        QFETCH(QString, replacement);
        QFETCH(bool, all);
        QFETCH(QString, idsOnTop);
        QFETCH(QString, namesOnTop);
        openRecords();
        auto* grid = form().findChild<TWellGrid*>();
        auto* findBar = form().findChild<TFindBar*>();
        QVERIFY(grid && findBar);
        const QStringList idsBefore = grid->globalIdPickList().items();
        const QStringList namesBefore = grid->fieldPtNamePickList().items();
        key(Qt::Key_H, Qt::ControlModifier);
        type(find);
        if (column != QLatin1String("All columns")) // the bar starts there
            chooseColumn(column);
        findBar->findText()->setFocus();
        key(Qt::Key_Return); // the first match becomes current
        findBar->replaceText()->setFocus();
        type(replacement);
        if (all)
            QTest::mouseClick(findBar->replaceAllButton(), Qt::LeftButton);
        else
            key(Qt::Key_Return);
        settle();
        // The values on top, then the list as it was without them.
        const auto expected = [](const QString& onTop, const QStringList& before) {
            QStringList list = onTop.isEmpty() ? QStringList() : onTop.split(QLatin1Char(','));
            for (const QString& value : before)
                if (!list.contains(value, Qt::CaseInsensitive))
                    list << value;
            return list;
        };
        QCOMPARE(grid->globalIdPickList().items(), expected(idsOnTop, idsBefore));
        QCOMPARE(grid->fieldPtNamePickList().items(), expected(namesOnTop, namesBefore));
    }

    void theReplaceReportHasItsOwnTitle()
    {
        openRecords();
        auto* findBar = form().findChild<TFindBar*>();
        auto* report = form().findChild<TOpenReportBar*>();
        QVERIFY(findBar && report);
        key(Qt::Key_H, Qt::ControlModifier);
        type(QStringLiteral("DRY"));
        chooseColumn(QStringLiteral("Status"));
        findBar->replaceText()->setFocus();
        type(QStringLiteral("ACT"));
        QTest::mouseClick(findBar->replaceAllButton(), Qt::LeftButton);
        settle();
        QVERIFY(report->isVisible());
        QCOMPARE(report->text(), QStringLiteral("1 record was left out of the replace."));
        // The report bar's button opens the dialog listing the refused records.
        QTest::mouseClick(report->findChild<QPushButton*>(), Qt::LeftButton);
        settle();
        auto* dialog = form().findChild<TOpenReportDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Records left out of the replace"));
        auto* table = dialog->findChild<QTableWidget*>();
        QVERIFY(table);
        QStringList seen;
        for (int c = 0; c < table->columnCount(); ++c)
            seen << table->horizontalHeaderItem(c)->text();
        for (int c = 0; c < table->columnCount(); ++c)
            seen << table->item(0, c)->text();
        // A is the table's second record.
        QCOMPARE(seen, QStringList({QStringLiteral("Record"), QStringLiteral("Field"), QStringLiteral("Reason"),
                                    QStringLiteral("2"), QStringLiteral("Status"),
                                    QStringLiteral("Sheen cannot be blank if Status = 'ACT'.")}));
        dialog->close();
    }

    void replaceChangesTheCurrentMatchAndFindsTheNext()
    {
        openRecords();
        key(Qt::Key_H, Qt::ControlModifier);
        type(QStringLiteral("MW-"));
        chooseColumn(QStringLiteral("Field Point Name"));
        bar().findText()->setFocus();
        key(Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("A.Field_Pt_Name"));
        bar().replaceText()->setFocus();
        type(QStringLiteral("OW-"));
        // Enter in the replacement field replaces the current match and moves on to the next, as
        // the Replace button does.
        key(Qt::Key_Return); // Replace: A, then on to B
        QCOMPARE(dm().kbmVANTREL.displayTextAt(tableRowOf("A"), fiField_Pt_Name), QByteArray("OW-1"));
        QCOMPARE(current(), QStringLiteral("B.Field_Pt_Name"));
        QCOMPARE(dm().undoHistory.undoName(), QByteArray("Edit record A OW-1"));
        QTest::mouseClick(bar().replaceButton(), Qt::LeftButton);
        settle();
        QCOMPARE(dm().kbmVANTREL.displayTextAt(tableRowOf("B"), fiField_Pt_Name), QByteArray("OW-12"));
        QCOMPARE(current(), QStringLiteral("C.Field_Pt_Name"));
        // Each single Replace is its own undo step, so two replaces leave two steps.
        QCOMPARE(dm().undoHistory.stepCount(), 2u);
    }
};

QTEST_MAIN(TestFind)
#include "test_find.moc"

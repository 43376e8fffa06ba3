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
#include <QtTest>

class TestFind : public QObject, private MainFormFixture {
    Q_OBJECT

private:
    TWellGridView* view() { return grid()->cxGrid1DBTableView1; }
    TFindBar& bar() { return *part<TFindBar>(); }

    void openRecords()
    {
        const QString file = path(QStringLiteral("find.zip"));
        {
            TVantrelDM other(regional());
            // Table order C, A, B; the grid sorts them A, B, C.
            other.OpenDeliverableText(file, "C\tMW-3\tDRY\t4/7/2016\t\t12.5\t\t\tmw well, Dry\tN\r\n"
                                            "A\tMW-1\tDRY\t4/5/2016\t\t0.5\t\t\tcheck mw-1\t\r\n"
                                            "B\tmw-12\tACT\t12/5/2016\t\t2.5\t\t\t\tY\r\n");
            other.SaveDeliverable(file);
        }
        openInShownWindow(file);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
        view()->setFocus();
        settle();
    }
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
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
        const int tableRow = grid()->model()->tableRowOf(cell.row());
        if (tableRow < 0)
            return QStringLiteral("none");
        return QString::fromLatin1(dm().kbmVANTREL.displayTextAt(tableRow, fiGlobal_ID)) + u'.' +
               QString::fromLatin1(kWellFields[std::size_t(TWellGridModel::fieldOfColumn(cell.column()))].name);
    }
    bool highlighted(int tableRow, int field)
    {
        const QModelIndex cell = grid()->model()->index(grid()->model()->rowOfTableRow(tableRow),
                                                                TWellGridModel::columnOfField(field));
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
        // The matches in the rows shown are highlighted, the rest not.
        QVERIFY(highlighted(tableRowOf("A"), fiField_Pt_Name));
        QVERIFY(highlighted(tableRowOf("A"), fiGW_Meas_Desc));
        QVERIFY(highlighted(tableRowOf("B"), fiField_Pt_Name));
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
        type(QStringLiteral(".50"));
        QTRY_COMPARE(bar().countText(), QStringLiteral("3 matches"));
        bar().findText()->selectAll();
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
        QCOMPARE(part<TOpenReportBar>()->text(), QStringLiteral("1 record was left as it was: its replacement was refused."));
        QCOMPARE(part<TOpenReportBar>()->rows().size(), 1);
        QCOMPARE(part<TOpenReportBar>()->rows()[0].problem, QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
        QCOMPARE(dm().undoHistory.undoName(), QByteArray("Replace all (1 record)"));
        QVERIFY(dm().IsDirty());
        view()->setFocus();
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dm().kbmVANTREL.displayTextAt(tableRowOf("C"), fiStatus), QByteArray("DRY"));
        QVERIFY(!dm().IsDirty());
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
        key(Qt::Key_Return); // Replace: A, then on to B
        QCOMPARE(dm().kbmVANTREL.displayTextAt(tableRowOf("A"), fiField_Pt_Name), QByteArray("OW-1"));
        QCOMPARE(current(), QStringLiteral("B.Field_Pt_Name"));
        QCOMPARE(dm().undoHistory.undoName(), QByteArray("Edit record A OW-1"));
        QTest::mouseClick(bar().replaceButton(), Qt::LeftButton);
        settle();
        QCOMPARE(dm().kbmVANTREL.displayTextAt(tableRowOf("B"), fiField_Pt_Name), QByteArray("OW-12"));
        QCOMPARE(current(), QStringLiteral("C.Field_Pt_Name"));
        QCOMPARE(dm().undoHistory.stepCount(), 2u);
    }
};

QTEST_MAIN(TestFind)
#include "test_find.moc"

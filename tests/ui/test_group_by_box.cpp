// Clicking a grouped column's chip in the group-by box, as a user does: the
// chip that was clicked goes away in its own click. It must outlive that
// click: Qt's button code reads the button after emitting clicked(), and as
// Qt's libraries are not instrumented, ASan would not see that read; so the
// test checks that the chip is still there when its click returns and gone
// once deferred deletions have run.

#include "records/VantrelDataModule.h"
#include "ui/GroupByBox.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"

#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include <vector>

namespace {

std::vector<int> groupedFields(TWellGrid& grid)
{
    std::vector<int> fields;
    for (const TSortColumn& g : grid.rowView().groupColumns())
        fields.push_back(g.field);
    return fields;
}

QList<QToolButton*> visibleChips(TWellGrid& grid)
{
    QList<QToolButton*> chips;
    for (QToolButton* b : grid.groupByBox()->findChildren<QToolButton*>())
        if (b->isVisible())
            chips << b;
    return chips;
}

} // namespace

class TestGroupByBox : public QObject {
    Q_OBJECT
private slots:
    void clickingAChipUngroupsItsColumn_data()
    {
        QTest::addColumn<std::vector<int>>("before");
        QTest::addColumn<int>("clicked"); // chip index, outermost first
        QTest::addColumn<std::vector<int>>("after");
        QTest::newRow("only grouping") << std::vector<int>{fiStatus} << 0 << std::vector<int>{};
        QTest::newRow("first of two") << std::vector<int>{fiStatus, fiSheen} << 0 << std::vector<int>{fiSheen};
        QTest::newRow("last of two") << std::vector<int>{fiStatus, fiSheen} << 1 << std::vector<int>{fiStatus};
        QTest::newRow("middle of three") << std::vector<int>{fiGlobal_ID, fiStatus, fiSheen} << 1
                                         << std::vector<int>{fiGlobal_ID, fiSheen};
    }

    void clickingAChipUngroupsItsColumn()
    {
        QFETCH(std::vector<int>, before);
        QFETCH(int, clicked);
        QFETCH(std::vector<int>, after);

        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        const char* const statuses[] = {"ACT", "DRY", "ACT"};
        for (int i = 0; i < 3; ++i) {
            dm.kbmVANTREL.Append();
            dm.kbmVANTRELGlobal_ID.SetAsString(QByteArray("T06000000") + QByteArray::number(i % 2));
            dm.kbmVANTRELField_Pt_Name.SetAsString(QByteArray("MW-") + QByteArray::number(i));
            dm.kbmVANTRELStatus.SetAsString(statuses[i]);
            dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
            dm.kbmVANTRELSheen.SetAsString(i == 1 ? "Y" : "N");
            dm.kbmVANTREL.Post();
        }
        TWellGrid grid(dm.kbmVANTREL);
        grid.setGroupByBoxVisible(true);
        for (int field : before)
            grid.groupByColumn(TWellGridModel::columnOfField(field));
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(groupedFields(grid), before);

        const QList<QToolButton*> chips = visibleChips(grid);
        QCOMPARE(chips.size(), qsizetype(before.size()));
        const QPointer<QToolButton> chip = chips.at(clicked);
        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY2(chip, "the chip was freed inside its own click");
        QVERIFY(!chip->isVisible());
        QCOMPARE(groupedFields(grid), after);
        // The old chips go once the event loop runs; the new ones show.
        QTRY_COMPARE(visibleChips(grid).size(), qsizetype(after.size()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!chip);
        QCOMPARE(grid.groupByBox()->findChildren<QToolButton*>().size(), qsizetype(after.size()));
    }
};

QTEST_MAIN(TestGroupByBox)
#include "test_group_by_box.moc"

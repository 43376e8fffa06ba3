// The grid driven by the mouse only, the way a user reaches its commands:
// a right click on a header and a click on a menu entry, clicks on the
// navigator's buttons. Under ASan these catch an object freed while Qt is
// still in its event handler, which calls of the grid's functions never see.

#include "records/VantrelDataModule.h"
#include "ui/GridHeaderView.h"
#include "ui/GridNavigator.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

namespace {

// Three posted records in table order MW-10, MW-2, MW-9; the first and last share a Global_ID,
// MW-2's depth is blank, and all have the same date and Sheen N.
void fill(TVantrelDM& dm)
{
    const struct {
        const char* id;
        const char* name;
        const char* status;
        const char* dtw;
    } records[] = {{"T0600000002", "MW-10", "ACT", "12.5"}, {"T0600000001", "MW-2", "DRY", ""},
                   {"T0600000002", "MW-9", "ACT", "0.5"}};
    for (const auto& r : records) {
        dm.kbmVANTREL.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString(r.id);
        dm.kbmVANTRELField_Pt_Name.SetAsString(r.name);
        dm.kbmVANTRELStatus.SetAsString(r.status);
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        dm.kbmVANTRELDTW.SetAsString(r.dtw);
        dm.kbmVANTRELSheen.SetAsString("N");
        dm.kbmVANTREL.Post();
    }
}

int column(int field)
{
    return TWellGridModel::columnOfField(field);
}

// Right-clicks the header of a column and clicks the entry with this text;
// false when the menu does not show or has no such entry.
bool clickHeaderMenu(TWellGrid& grid, int logical, const QString& text)
{
    QHeaderView* header = grid.header();
    // Four pixels right of the section's left edge and half the header's height, so the click
    // lands inside that column's section.
    const QPoint at(header->sectionViewportPosition(logical) + 4, header->height() / 2);
    // The mouse-reason context event is sent straight to the header's viewport, and the menu it
    // opens is then picked up as the active popup.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions) {
        if (a->text() == text) {
            // The entry's centre is clicked so the action fires from inside the menu's own mouse
            // handling, the path this file guards.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return true;
        }
    }
    // The menu is closed when no entry matches, so no popup is left open for later checks.
    menu->close();
    return false;
}

QString cell(TWellGrid& grid, int row, int field)
{
    return grid.model()->index(row, column(field)).data().toString();
}

} // namespace

class TestGridClicks : public QObject {
    Q_OBJECT
private slots:
    void headerMenuEntriesClickedAsAUserDoes_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("firstName"); // Field_Pt_Name of the first record row after the click
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("visibleColumns");
        // Descending depth puts 12.5 (MW-10) first, and Clear Sorting brings back table order with
        // MW-10 first; in the other rows MW-2 leads. Removing Sheen leaves 9 of the 10 visible
        // columns.
        QTest::newRow("sort descending") << int(fiDTW) << "Sort Descending" << "MW-10" << 0 << 10;
        QTest::newRow("sort ascending") << int(fiField_Pt_Name) << "Sort Ascending" << "MW-2" << 0 << 10;
        QTest::newRow("clear sorting") << int(fiDTW) << "Clear Sorting" << "MW-10" << 0 << 10;
        QTest::newRow("group") << int(fiStatus) << "Group By This Field" << "" << 1 << 10;
        QTest::newRow("group-by box") << int(fiStatus) << "Group By Box" << "MW-2" << 0 << 10;
        QTest::newRow("remove column") << int(fiSheen) << "Remove This Column" << "MW-2" << 0 << 9;
        QTest::newRow("best fit") << int(fiGlobal_ID) << "Best Fit" << "MW-2" << 0 << 10;
        QTest::newRow("best fit all") << int(fiGlobal_ID) << "Best Fit (all columns)" << "MW-2" << 0 << 10;
    }

    void headerMenuEntriesClickedAsAUserDoes()
    {
        QFETCH(int, field);
        QFETCH(QString, entry);
        QFETCH(QString, firstName);
        QFETCH(int, groups);
        QFETCH(int, visibleColumns);

        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        QVERIFY(clickHeaderMenu(grid, column(field), entry));
        // Waits until the menu is gone, then runs deferred deletions, so any object freed while
        // its handler is still running shows up before the checks.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(int(grid.rowView().groupColumns().size()), groups);
        QCOMPARE(grid.columnLayout().visibleCount(), visibleColumns);
        // With a group, row 0 is expected to be a group row rather than a record row.
        if (groups == 0)
            QCOMPARE(cell(grid, 0, fiField_Pt_Name), firstName);
        else
            QCOMPARE(grid.model()->rowKind(0), TWellGridModel::GroupRow);
    }

    void navigatorButtonsClickedInTurn()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        TWellGridView* view = grid.cxGrid1DBTableView1;
        TGridNavigator* nav = grid.navigator();
        // Each button must be enabled before it is clicked; its hint names the button when the
        // check fails.
        const auto click = [&](TGridNavigator::Button b) {
            QToolButton* button = nav->button(b);
            QVERIFY2(button->isEnabled(), qPrintable(TGridNavigator::hint(b)));
            QTest::mouseClick(button, Qt::LeftButton);
        };

        view->setCurrentIndex(grid.model()->index(0, 0));
        click(TGridNavigator::Next);
        QCOMPARE(view->currentIndex().row(), 1);
        // The bookmark is set on row 1, so after Last reaches row 2, GotoBookmark returns to row
        // 1.
        click(TGridNavigator::SaveBookmark);
        click(TGridNavigator::Last);
        QCOMPARE(view->currentIndex().row(), 2);
        click(TGridNavigator::GotoBookmark);
        QCOMPARE(view->currentIndex().row(), 1);
        click(TGridNavigator::First);
        QCOMPARE(view->currentIndex().row(), 0);
        click(TGridNavigator::Edit);
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Edit);
        click(TGridNavigator::Cancel);
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Browse);
        // Insert followed by Cancel must add no row, and Refresh must keep the same three rows.
        click(TGridNavigator::Insert);
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Insert);
        click(TGridNavigator::Cancel);
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Browse);
        QCOMPARE(grid.model()->rowCount(), 3);
        click(TGridNavigator::Refresh);
        QCOMPARE(grid.model()->rowCount(), 3);
    }
};

QTEST_MAIN(TestGridClicks)
#include "test_grid_clicks.moc"

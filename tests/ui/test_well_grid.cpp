/*
 * Qt Test cases that drive a TWellGrid over the record table of a TVantrelDM and check what the
 * grid shows, edits, copies, deletes and exports. Each case builds a data module with the same
 * regional settings, appends records with add or fill, and wraps the table in a grid, so the table
 * and the grid's model must agree throughout. Cases that answer questions give the grid a
 * ScriptedDialogs through setUserDialogs and enqueue each answer before the key press or call that
 * asks. Pick lists, the filter dialog, the navigator and caption wrapping are also tested on their
 * own, without a grid.
 */
#include "ScriptedDialogs.h"
#include "records/VantrelDataModule.h"
#include "ui/FilterBar.h"
#include "ui/FilterDialog.h"
#include "ui/GridDelegates.h"
#include "ui/GridHeaderView.h"
#include "ui/GridNavigator.h"
#include "ui/GroupByBox.h"
#include "ui/PickList.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSizeGrip>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Text for the fields of one record; an empty dtw reads back with no sort value, as the first case
// shows.
struct Rec {
    const char* id;
    const char* name;
    const char* status;
    const char* dtw;
    const char* sheen;
};

} // namespace

// Each private slot is one test case, and a slot ending in _data supplies rows for the slot of the
// same name without it.
class TestWellGrid : public QObject {
    Q_OBJECT
private:
    // Appends one record, sets its fields from the strings and posts it, so the table is back in
    // browse state afterwards; every record gets the same measurement date of 5 April 2016.
    static void add(TVantrelDM& dm, const Rec& r)
    {
        dm.kbmVANTREL.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString(r.id);
        dm.kbmVANTRELField_Pt_Name.SetAsString(r.name);
        dm.kbmVANTRELStatus.SetAsString(r.status);
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        dm.kbmVANTRELDTW.SetAsString(r.dtw);
        dm.kbmVANTRELSheen.SetAsString(r.sheen);
        dm.kbmVANTREL.Post();
    }
    // Puts the records in the table in the order P10, P2, P9, which differs from the grid's
    // startup order of MW-01 P2, MW-02 P9, MW-02 P10.
    static void fill(TVantrelDM& dm)
    {
        add(dm, {"MW-02", "P10", "ACT", "12.5", "N"});
        add(dm, {"MW-01", "P2", "DRY", "", ""});
        add(dm, {"MW-02", "P9", "ACT", "0.5", "Y"});
    }
    // Maps a field constant to its model column, so cases do not depend on where a field sits in
    // the layout.
    static int column(int field) { return TWellGridModel::columnOfField(field); }
    // Shows the grid at a fixed size; true once it is on screen.
    static bool showGrid(TWellGrid& grid)
    {
        // A fixed size gives the header and column-width cases the same starting widths on every
        // run.
        grid.resize(900, 300);
        grid.show();
        // qWaitForWindowExposed returns false if the window is not exposed before its timeout,
        // which callers turn into a failure.
        return QTest::qWaitForWindowExposed(&grid);
    }
    // The three records in a grid whose boxes are scripted.
    struct ScriptedGrid {
        // Members are built in declaration order, so the data module exists before the grid uses
        // it.
        TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
        ScriptedDialogs dialogs;
        // The comma expression runs fill before the grid is built, so the grid starts with the
        // three records.
        TWellGrid grid{(fill(dm), dm.kbmVANTREL)};
        // The dialogs member already exists here because it is declared before the grid.
        ScriptedGrid() { grid.setUserDialogs(dialogs); }
    };
    // Returns the display text of the cell for a field, as the user sees it.
    static QString cell(TWellGrid& grid, int row, int field)
    {
        return grid.model()->index(row, column(field)).data().toString();
    }

private slots:
    // The tester checks the model's structure and signals while the case runs and reports any
    // breach as a test failure.
    void showsTheStartupOrderAndColumns()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grid.model()->rowCount(), 3);
        // The three records come out sorted by Global ID and then by Field Point Name, with P9
        // before P10.
        QCOMPARE(cell(grid, 0, fiGlobal_ID), QStringLiteral("MW-01"));
        QCOMPARE(cell(grid, 1, fiField_Pt_Name), QStringLiteral("P9"));
        QCOMPARE(cell(grid, 2, fiField_Pt_Name), QStringLiteral("P10"));
        // DTW shows two decimals, and 0.5 shows as .50, with no leading zero.
        QCOMPARE(cell(grid, 2, fiDTW), QStringLiteral("12.50"));
        QCOMPARE(cell(grid, 1, fiDTW), QStringLiteral(".50"));
        QCOMPARE(grid.model()->headerData(column(fiSheen), Qt::Horizontal).toString(), QStringLiteral("Sheen"));
        // The description column comes right after Sheen.
        QCOMPARE(column(fiSheen) + 1, column(fiGW_Meas_Desc));
        // SortRole gives typed values: a date, a double, and no value at all for an empty DTW.
        QCOMPARE(grid.model()->index(0, column(fiGW_Meas_Date)).data(TWellGridModel::SortRole), QVariant(QDate(2016, 4, 5)));
        QCOMPARE(grid.model()->index(1, column(fiDTW)).data(TWellGridModel::SortRole), QVariant(0.5));
        QVERIFY(!grid.model()->index(0, column(fiDTW)).data(TWellGridModel::SortRole).isValid());
    }

    // Each case gives a caption, a width and the lines expected. Underscores are the preferred
    // breaks: at one pixel less than the whole of GW_Meas_Date the caption splits after its last
    // underscore, and at the width of Meas_ it splits into three.
    void captionsWrapAfterUnderscoresFirst()
    {
        const QFontMetrics fm(QApplication::font());
        const auto w = [&fm](const char* text) { return fm.horizontalAdvance(QString::fromLatin1(text)); };
        const struct {
            const char* caption;
            int width;
            QStringList lines;
        } cases[] = {
            {"GW_Meas_Date", w("GW_Meas_Date"), {"GW_Meas_Date"}},
            {"GW_Meas_Date", w("GW_Meas_Date") - 1, {"GW_Meas_", "Date"}},
            {"GW_Meas_Date", w("GW_Meas_"), {"GW_Meas_", "Date"}},
            {"GW_Meas_Desc", w("Meas_"), {"GW_", "Meas_", "Desc"}},
            // A piece wider than the column ends in an ellipsis.
            {"Tot_Depth", w("Tot_"), {"Tot_", fm.elidedText(QStringLiteral("Depth"), Qt::ElideRight, w("Tot_"))}},
            {"Status", w("Stat"), {fm.elidedText(QStringLiteral("Status"), Qt::ElideRight, w("Stat"))}},
            {"", 50, {""}},
        };
        // Each case is checked on its own, so a failing case shows which caption it is.
        for (const auto& c : cases)
            QCOMPARE(wrapHeaderCaption(QString::fromLatin1(c.caption), fm, c.width), c.lines);
    }

    // The header's height follows the tallest wrapped caption: it grows by at least a line when a
    // column becomes narrow and returns to one line when the column widens again.
    void theHeaderGrowsToShowANarrowColumnsCaption()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        auto* header = qobject_cast<TGridHeaderView*>(grid.header());
        QVERIFY(header);
        // Without sort marks, which take room of their own (tested apart):
        // the other columns give way when one widens, and a marked caption
        // could then need a second line.
        header->setSortColumns({});
        // Waits until the header has been laid out before its one-line height is read.
        QTRY_VERIFY(header->height() > 0);
        // Gives any resizes still pending time to finish, so oneLine is the settled height.
        QTest::qWait(50);
        const int oneLine = header->height();
        // The width of Meas_ plus a small margin forces GW_Meas_Date onto more than one line.
        header->resizeSection(column(fiGW_Meas_Date), header->fontMetrics().horizontalAdvance(QStringLiteral("Meas_")) + 12);
        QTRY_VERIFY(header->height() >= oneLine + header->fontMetrics().lineSpacing());
        // At 400 pixels the caption fits on one line again.
        header->resizeSection(column(fiGW_Meas_Date), 400);
        QTRY_COMPARE(header->height(), oneLine);
    }

    // A sort arrow and a place number take room from the caption: where that
    // makes the caption need another line, the header grows for it, and it
    // never ends lower than without the marks.
    void theHeaderMakesRoomForTheSortMarks()
    {
        // Thirteen is the number of characters in Field_Pt_Name; the case sweeps its column from
        // 30 pixels to 60 past that caption's width.
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        auto* header = qobject_cast<TGridHeaderView*>(grid.header());
        QVERIFY(header);
        const int name = column(fiField_Pt_Name);
        // Global ID first and then Field Point Name, both ascending, which gives the name column a
        // place number beside its arrow.
        const std::vector<std::pair<int, Qt::SortOrder>> sorted{{column(fiGlobal_ID), Qt::AscendingOrder},
                                                                 {name, Qt::AscendingOrder}};
        const int widest = header->fontMetrics().horizontalAdvance(QStringLiteral("Field_Pt_Name")) + 60;
        bool grewSomewhere = false;
        // Every 4 pixels, the header's hint is read without and then with the marks, at the same
        // width.
        for (int width = 30; width <= widest; width += 4) {
            header->resizeSection(name, width);
            header->setSortColumns({});
            // Lets the header handle the sort change before its size hint is read.
            QCoreApplication::processEvents();
            const int plain = header->sizeHint().height();
            header->setSortColumns(sorted);
            QCoreApplication::processEvents();
            const int marked = header->sizeHint().height();
            // The message names the width at which the marked header came out lower.
            QVERIFY2(marked >= plain, qPrintable(QStringLiteral("width %1").arg(width)));
            grewSomewhere = grewSomewhere || marked > plain;
        }
        QVERIFY(grewSomewhere);
    }

    // The Status editor is a two-column drop-down of codes that only takes codes from its list,
    // matches typed text without regard to case and can be resized from a grip.
    void theStatusDropDownTakesListCodesOnlyAndCanBeMadeLarger()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        // The fourth record is table row 3; its code is stored in lower case.
        add(dm, {"MW-03", "P1", "act", "", "N"}); // read in other letter case
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        TWellGridView* view = grid.cxGrid1DBTableView1;
        // rowOfTableRow turns the table row into the view row under the current sort.
        const QModelIndex target = grid.model()->index(grid.model()->rowOfTableRow(3), column(fiStatus));
        // Opens the Status editor on the target cell and returns the combo box the view made for
        // it, or null if none was made.
        const auto editCell = [&]() -> QComboBox* {
            view->setCurrentIndex(target);
            view->edit(target);
            return view->findChild<QComboBox*>();
        };
        QComboBox* combo = editCell();
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("act")); // shown as stored
        // The list model has two columns, and the codes are in the first.
        QCOMPARE(combo->model()->columnCount(), 2);
        QStringList codes;
        for (int r = 0; r < combo->model()->rowCount(); ++r)
            codes << combo->model()->index(r, 0).data().toString();
        QStringList sorted = codes;
        sorted.sort();
        // The codes come in sorted order.
        QCOMPARE(codes, sorted);
        QVERIFY(codes.contains(QStringLiteral("DRY")));

        // Typing narrows the list to the codes it begins, ignoring case.
        combo->lineEdit()->clear();
        // Typing "d" leaves two completions, which shows that matching ignores case.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("d"));
        QCompleter* completer = combo->completer();
        QVERIFY(completer);
        QCOMPARE(completer->completionCount(), 2); // DEST, DRY
        // The completer's popup uses the same two-column model as the list.
        QTRY_VERIFY(completer->popup()->isVisible());
        QCOMPARE(completer->popup()->model()->rowCount(), 2);
        QCOMPARE(completer->popup()->model()->columnCount(), 2);
        completer->popup()->hide();

        // A code typed in other case is the list's code; other text is refused.
        combo->setEditText(QStringLiteral("dry"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        // postPending posts the edited row and returns true when the post succeeds.
        QVERIFY(grid.postPending());
        QCOMPARE(target.data().toString(), QStringLiteral("DRY"));
        combo = editCell();
        QVERIFY(combo);
        // A code not in the list leaves the stored value unchanged.
        combo->setEditText(QStringLiteral("XYZ"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(target.data().toString(), QStringLiteral("DRY"));

        // The grip in the list's corner makes the drop-down larger.
        combo = editCell();
        QVERIFY(combo);
        combo->showPopup();
        // The list view sits inside the drop-down, and its window is the popup whose size is
        // checked.
        auto* list = combo->findChild<TLookupListView*>();
        QVERIFY(list);
        QWidget* popup = list->window();
        QTRY_VERIFY(popup->isVisible());
        auto* grip = list->findChild<QSizeGrip*>();
        QVERIFY(grip && grip->isVisible());
        const QSize before = popup->size();
        // The events carry global positions, since the grip resizes from the movement of the
        // pointer on the screen.
        const QPoint from = grip->mapToGlobal(grip->rect().center());
        const QPoint to = from + QPoint(80, 40);
        // Press, move and release are sent straight to the grip, moving it 80 pixels right and 40
        // down.
        QMouseEvent press(QEvent::MouseButtonPress, grip->rect().center(), from, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(grip, &press);
        QMouseEvent move(QEvent::MouseMove, grip->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(grip, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, grip->mapFromGlobal(to), to, Qt::LeftButton, {}, {});
        QApplication::sendEvent(grip, &release);
        // The checks leave 20 pixels of slack on each side of the 80 by 40 pixel drag.
        QTRY_VERIFY(popup->width() >= before.width() + 60);
        QVERIFY(popup->height() >= before.height() + 20);
        combo->hidePopup();
    }

    // Group rows span every column at the top, at the bottom and in the middle of a long list, not
    // just where the view first showed.
    void groupRowsSpanTheGridWhereverItIsScrolled()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        for (int i = 0; i < 3000; ++i)
            add(dm, {qPrintable(QStringLiteral("W%1").arg(i, 4, 10, QLatin1Char('0'))), "P1", "DRY", "", ""});
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        // Each Global ID is unique, so each group holds one record and the collapsed view has
        // 3,000 rows.
        grid.groupByColumn(column(fiGlobal_ID)); // 3,000 groups, collapsed
        TWellGridView* view = grid.cxGrid1DBTableView1;
        const int columns = grid.model()->columnCount();
        const int last = grid.model()->rowCount() - 1;
        QCOMPARE(grid.model()->rowKind(last), TWellGridModel::GroupRow);
        // QTRY waits, because spans can be set after the view has painted.
        QTRY_COMPARE(view->columnSpan(0, 0), columns);
        view->scrollToBottom();
        QTRY_COMPARE(view->columnSpan(last, 0), columns);
        // Row 1500 is placed in the middle of the viewport, far from both ends.
        view->scrollTo(grid.model()->index(1500, 0), QAbstractItemView::PositionAtCenter);
        QTRY_COMPARE(view->columnSpan(1500, 0), columns);
    }

    // Only the header's own drag data is taken by the group-by box, and dropping it groups the
    // grid by that column.
    void aHeaderDroppedOnTheGroupByBoxGroupsByItsColumn()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        grid.setGroupByBoxVisible(true);
        QVERIFY(showGrid(grid));
        QWidget* box = grid.groupByBox();
        const QPoint at = box->rect().center();

        // Something else dragged over the box is not taken.
        QMimeData text;
        text.setText(QStringLiteral("Status"));
        QDragEnterEvent foreign(at, Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(box, &foreign);
        QVERIFY(!foreign.isAccepted());

        // Pressed on the Status header and pulled down out of the header:
        // a drag starts that carries the column.
        QHeaderView* headerView = grid.header();
        // 5 pixels into the Status section, at half the header's height.
        const QPoint press(headerView->sectionViewportPosition(column(fiStatus)) + 5, headerView->height() / 2);
        QByteArray carried;
        // QDrag::exec runs its own event loop, so this zero-delay timer fires inside it, copies
        // the carried data and ends the drag so the case can go on.
        QTimer::singleShot(0, &grid, [&] {
            if (auto* drag = headerView->findChild<QDrag*>())
                carried = drag->mimeData()->data(QString::fromLatin1(TGridHeaderView::kFieldMimeType));
            QDrag::cancel();
        });
        QTest::mousePress(headerView->viewport(), Qt::LeftButton, {}, press);
        // The move goes down past the header's height, by 40 pixels more, so it leaves the header.
        QMouseEvent pull(QEvent::MouseMove, press + QPoint(0, headerView->height() + 40),
                         headerView->viewport()->mapToGlobal(press + QPoint(0, headerView->height() + 40)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(headerView->viewport(), &pull);
        // If the timer did not find a drag, the drag object is looked for again here.
        if (carried.isEmpty())
            if (auto* drag = headerView->findChild<QDrag*>())
                carried = drag->mimeData()->data(QString::fromLatin1(TGridHeaderView::kFieldMimeType));
        QTest::mouseRelease(headerView->viewport(), Qt::LeftButton, {}, press);
        // The drag carries the column number as decimal text.
        QCOMPARE(carried, QByteArray::number(column(fiStatus)));

        // dragData builds the same MIME data the header drags; the unique_ptr owns and deletes it.
        std::unique_ptr<QMimeData> header(TGridHeaderView::dragData(column(fiStatus)));
        QDragEnterEvent enter(at, Qt::CopyAction, header.get(), Qt::LeftButton, {});
        QApplication::sendEvent(box, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, header.get(), Qt::LeftButton, {});
        QApplication::sendEvent(box, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(grid.model()->rowKind(0), TWellGridModel::GroupRow);
        // A group row reads as the field name, the value and the group's record count, here the
        // two ACT records.
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("Status: ACT (2)"));
    }

    // Best fit measures every row, not only the rows on screen.
    void bestFitMeasuresRowsOffScreenToo()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        // IDs W000 to W299, all shorter than the last one.
        for (int i = 0; i < 300; ++i)
            add(dm, {qPrintable(QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0'))), "P1", "DRY", "", ""});
        // Sorted last, far below the screen.
        add(dm, {"ZZZZZZZZZZZZ", "P1", "DRY", "", ""});
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        // The last visible row is well above row 300, so the long ID is off the screen when best
        // fit runs.
        QVERIFY(grid.cxGrid1DBTableView1->rowAt(grid.cxGrid1DBTableView1->viewport()->height() - 1) < 290);
        grid.bestFit(column(fiGlobal_ID));
        // Returns the layout width of the field's column, or -1 if the layout has no such field.
        const auto widthOf = [&grid](int field) {
            for (const TGridColumn& c : grid.columnLayout().columns())
                if (c.field == field)
                    return c.width;
            return -1;
        };
        const QFontMetrics fm = grid.cxGrid1DBTableView1->fontMetrics();
        QVERIFY(widthOf(fiGlobal_ID) >= fm.horizontalAdvance(QStringLiteral("ZZZZZZZZZZZZ")));
    }

    // The navigator draws its icons in the palette's ButtonText colour and redraws them when the
    // palette changes.
    void navigatorIconsTakeTheColoursOfANewSkin()
    {
        TGridNavigator navigator;
        // Returns the colour of the first fully opaque pixel in the icon, or an invalid colour if
        // there is none, which fails the comparison.
        const auto inkOf = [&navigator](TGridNavigator::Button b) {
            const QImage image = navigator.button(b)->icon().pixmap(16, 16).toImage();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        return QColor(image.pixel(x, y));
            return QColor();
        };
        QPalette light = navigator.palette();
        light.setColor(QPalette::ButtonText, Qt::red);
        navigator.setPalette(light);
        QCOMPARE(inkOf(TGridNavigator::Next), QColor(Qt::red));
        QPalette dark = navigator.palette();
        dark.setColor(QPalette::ButtonText, Qt::white);
        navigator.setPalette(dark);
        QCOMPARE(inkOf(TGridNavigator::Next), QColor(Qt::white));
    }

    // The signal is emitted straight away, with no mouse: the first click sorts ascending and the
    // second descending, in number order, so P2 comes before P10.
    void headerClicksSortAscendingThenDescending()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        const int nameColumn = column(fiField_Pt_Name);
        emit grid.header()->sectionClicked(nameColumn);
        QCOMPARE(cell(grid, 0, fiField_Pt_Name), QStringLiteral("P2"));
        QCOMPARE(cell(grid, 2, fiField_Pt_Name), QStringLiteral("P10"));
        emit grid.header()->sectionClicked(nameColumn);
        QCOMPARE(cell(grid, 0, fiField_Pt_Name), QStringLiteral("P10"));
        QCOMPARE(cell(grid, 2, fiField_Pt_Name), QStringLiteral("P2"));
    }

    // The current row and one more selected row go to the clipboard: captions first, then the two
    // records, with tabs between cells and CRLF between lines.
    void copiesTheSelectedRowsExactly()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        TWellGridView* view = grid.cxGrid1DBTableView1;
        view->setCurrentIndex(grid.model()->index(0, 0));
        // Adds view row 2 to the selection alongside current row 0, leaving P9 out.
        view->selectionModel()->select(grid.model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keySequence(view, QKeySequence::Copy);
        // Empty fields give empty cells, the date follows M/d/yyyy, and the last line has no CRLF
        // after it.
        const QString expected = QStringLiteral(
            "Global ID\tField Point Name\tStatus\tGroundwater Measurement Date\tDepth to Free Product\tDepth to "
            "Water\tRiser Height\tTotal Depth\tSheen\tGroundwater Measurement Description\r\n"
            "MW-01\tP2\tDRY\t4/5/2016\t\t\t\t\t\t\r\n"
            "MW-02\tP10\tACT\t4/5/2016\t\t12.50\t\t\tN\t");
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    // Ctrl+A then Ctrl+C: the records in view order, group rows left out,
    // columns as they are shown (moved, hidden), the edited record with its
    // values as typed, and text beyond ASCII as the table's characters.
    void copiesEveryRowAsShown()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        // The name ends in the byte E9, which must reach the clipboard as the character U+00E9.
        add(dm, {"MW-03", "P\xe9", "DRY", "1", ""});
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        TWellGridView* view = grid.cxGrid1DBTableView1;
        grid.groupByColumn(column(fiStatus));
        // Goes from the bottom up, because opening a group adds rows below it.
        for (int r = grid.model()->rowCount() - 1; r >= 0; --r) // opening one leaves the rows above in place
            if (grid.model()->rowKind(r) == TWellGridModel::GroupRow)
                view->toggleGroup(r);
        QHeaderView* header = view->horizontalHeader();
        // DTW moves to the first visible place.
        header->moveSection(header->visualIndex(column(fiDTW)), 0);
        // Hiding six of the ten columns leaves DTW, Global ID, Field Point Name and Sheen.
        for (int f : {fiStatus, fiGW_Meas_Date, fiDTFProd, fiRiser_Ht, fiTot_Depth, fiGW_Meas_Desc})
            header->hideSection(column(f));
        // MW-01's DTW typed but not yet posted.
        dm.kbmVANTREL.MoveTo(1); // MW-01
        // The record is put in edit state with a new DTW, and the copy must show "7" as 7.00.
        dm.kbmVANTREL.Edit();
        dm.kbmVANTRELDTW.SetAsString("7");
        view->setFocus();
        // SelectAll, then Copy.
        QTest::keySequence(view, QKeySequence::SelectAll);
        QTest::keySequence(view, QKeySequence::Copy);
        // ACT group first (P9, P10), then DRY (P2, MW-03), with no lines for the group rows.
        const QString expected = QStringLiteral(
                                     "Depth to Water\tGlobal ID\tField Point Name\tSheen\r\n"
                                     ".50\tMW-02\tP9\tY\r\n"
                                     "12.50\tMW-02\tP10\tN\r\n"
                                     "7.00\tMW-01\tP2\t\r\n"
                                     "1.00\tMW-03\tP") +
                                 QChar(0xe9) + QStringLiteral("\t");
        QCOMPARE(QApplication::clipboard()->text(), expected);
        // The selection holds the four records and no group rows.
        QCOMPARE(view->selectedTableRows().size(), size_t(4));
    }

    // The view shows MW-01 P2, MW-02 P9, MW-02 P10; the table holds them as
    // P10, P2, P9. After a delete the current row is the one that took the
    // deleted row's place in the view, or the view's last row.
    void deleteMakesTheViewsNextRowCurrent_data()
    {
        QTest::addColumn<QString>("clicked"); // Field_Pt_Name of the row clicked, then deleted
        QTest::addColumn<QString>("current"); // Field_Pt_Name of the current row afterwards
        QTest::newRow("first row") << "P2" << "P9";
        QTest::newRow("middle row, last in the table") << "P9" << "P10";
        QTest::newRow("last row, first in the table") << "P10" << "P9";
    }

    // For each data row, the clicked row is deleted with a Yes answer, and the test checks which
    // row is current afterwards and that focus stays in the Status column.
    void deleteMakesTheViewsNextRowCurrent()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, current);
        ScriptedGrid shown;
        QVERIFY(showGrid(shown.grid));
        TWellGridView* view = shown.grid.cxGrid1DBTableView1;
        int row = -1;
        // Field Point Names are unique, so at most one row matches.
        for (int r = 0; r < shown.grid.model()->rowCount(); ++r)
            if (cell(shown.grid, r, fiField_Pt_Name) == clicked)
                row = r;
        QVERIFY(row >= 0);
        const QModelIndex status = shown.grid.model()->index(row, column(fiStatus));
        // A real click, so the view makes the Status cell current the way a user would.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(status).center());
        QCOMPARE(view->currentIndex(), status);
        shown.dialogs.answers.enqueue(IUserDialogs::Answer::Yes);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(shown.dm.kbmVANTREL.RecordCount(), 2);
        // Lets any deferred change of the current row finish before it is read.
        QApplication::processEvents();
        QVERIFY(view->currentIndex().isValid());
        QCOMPARE(cell(shown.grid, view->currentIndex().row(), fiField_Pt_Name), current);
        QCOMPARE(view->currentIndex().column(), column(fiStatus));
        // Only the new current row is selected.
        QCOMPARE(view->selectedTableRows().size(), size_t(1));
    }

    // Delete asks "Delete record?" for one record and "Delete all selected records?" for a
    // selection, and deletes only on Yes.
    void deleteAsksFirstOnceOrForAll()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        ScriptedDialogs dialogs;
        grid.setUserDialogs(dialogs);
        TWellGridView* view = grid.cxGrid1DBTableView1;
        view->setCurrentIndex(grid.model()->index(0, 0));
        // Cancel is queued first, so the first Delete is declined.
        dialogs.answers.enqueue(IUserDialogs::Answer::Cancel);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(dialogs.kinds(), QStringList{QStringLiteral("okcancel")});
        QCOMPARE(dialogs.lastText(QStringLiteral("okcancel")), QStringLiteral("Delete record?"));
        QCOMPARE(dm.kbmVANTREL.RecordCount(), 3); // declined
        dialogs.answers.enqueue(IUserDialogs::Answer::Yes);
        view->setCurrentIndex(grid.model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(dm.kbmVANTREL.RecordCount(), 2);
        // QTRY waits for the current index to move to a neighbour of the deleted row.
        QTRY_VERIFY(view->currentIndex().isValid()); // a neighbour becomes current
        // Brings the table back to three records, so the selection covers more than one.
        add(dm, {"MW-04", "P1", "DRY", "", ""});

        dialogs.answers.enqueue(IUserDialogs::Answer::Yes);
        view->selectAll();
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(dialogs.lastText(QStringLiteral("okcancel")), QStringLiteral("Delete all selected records?"));
        QCOMPARE(dm.kbmVANTREL.RecordCount(), 0);
        // Deleting every record marks the data module as changed.
        QVERIFY(dm.IsDirty());

        // One record left: the single question, and it goes.
        add(dm, {"MW-05", "P1", "DRY", "", ""});
        dialogs.answers.enqueue(IUserDialogs::Answer::Yes);
        view->setCurrentIndex(grid.model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(dialogs.lastText(QStringLiteral("okcancel")), QStringLiteral("Delete record?"));
        QCOMPARE(dm.kbmVANTREL.RecordCount(), 0);
        // Four questions in all: the declined one, one single delete, the all-selected delete and
        // the last single delete.
        QCOMPARE(dialogs.kinds().count(QStringLiteral("okcancel")), 4);
        QVERIFY(!dialogs.kinds().contains(QStringLiteral("error")));
    }

    // Leaving a row whose post fails shows the table's message once, keeps the table in edit
    // state, and moves the current row back with the typed values kept.
    void aRefusedPostKeepsTheRowAndTheTypedValues()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        ScriptedDialogs dialogs;
        grid.setUserDialogs(dialogs);
        QVERIFY(showGrid(grid));
        TWellGridView* view = grid.cxGrid1DBTableView1;
        TWellGridModel* model = grid.model();
        // MW-01 (row 0) becomes ACT with an empty Sheen: the Sheen rule refuses it.
        view->setCurrentIndex(model->index(0, column(fiStatus)));
        QVERIFY(model->setData(model->index(0, column(fiStatus)), QStringLiteral("ACT")));
        // The value is stored as typed and shown to two decimals, as 3.46.
        QVERIFY(model->setData(model->index(0, column(fiDTW)), QStringLiteral("3.456")));
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Edit);
        // Moving to another row tries to post the edit.
        view->setCurrentIndex(model->index(2, column(fiStatus)));
        QCOMPARE(dialogs.kinds(), QStringList{QStringLiteral("error")});
        QCOMPARE(dialogs.lastText(QStringLiteral("error")), QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Edit);
        // QTRY waits for the view to return to the row that failed to post.
        QTRY_COMPARE(view->currentIndex().row(), 0);
        QCOMPARE(cell(grid, 0, fiStatus), QStringLiteral("ACT"));
        QCOMPARE(cell(grid, 0, fiDTW), QStringLiteral("3.46"));
        // Corrected, the row posts when left.
        QVERIFY(model->setData(model->index(0, column(fiSheen)), QStringLiteral("N")));
        // With Sheen set, the same move posts the row and no second message is shown.
        view->setCurrentIndex(model->index(2, column(fiStatus)));
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Browse);
        QCOMPARE(dialogs.shown.size(), 1);
        // MW-01 is table row 1; the post may have moved it, so its view row is looked up again.
        const int row = model->rowOfTableRow(1);
        QCOMPARE(cell(grid, row, fiSheen), QStringLiteral("N"));
        QCOMPARE(cell(grid, row, fiDTW), QStringLiteral("3.46"));
    }

    // A value the field cannot convert is refused with the table's message, and the editor opens
    // again with the typed text.
    void aValueThatDoesNotConvertShowsTheTablesMessage()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        ScriptedDialogs dialogs;
        grid.setUserDialogs(dialogs);
        // setData returns false and the stored value stays as it was.
        QVERIFY(!grid.model()->setData(grid.model()->index(0, column(fiDTW)), QStringLiteral("deep")));
        QCOMPARE(dialogs.kinds(), QStringList{QStringLiteral("error")});
        QCOMPARE(dialogs.lastText(QStringLiteral("error")),
                 QStringLiteral("'deep' is not a valid floating point value for field 'DTW'"));
        // The cell offers the typed text again for correcting.
        const QModelIndex cellIndex = grid.model()->index(0, column(fiDTW));
        // QTRY waits, because the editor opens again only after setData has returned.
        QTRY_VERIFY(qobject_cast<QLineEdit*>(grid.cxGrid1DBTableView1->indexWidget(cellIndex)));
        QCOMPARE(qobject_cast<QLineEdit*>(grid.cxGrid1DBTableView1->indexWidget(cellIndex))->text(), QStringLiteral("deep"));
    }

    // commitEditor moves the text from the open editor into the table without posting, leaving the
    // table in edit state.
    void aValueStillInItsEditorReachesTheTableBeforeACommand()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        const QModelIndex target = grid.model()->index(0, column(fiDTW));
        grid.cxGrid1DBTableView1->setCurrentIndex(target);
        QVERIFY(grid.cxGrid1DBTableView1->edit(target, QAbstractItemView::AllEditTriggers, nullptr));
        auto* line = qobject_cast<QLineEdit*>(grid.cxGrid1DBTableView1->indexWidget(target));
        QVERIFY(line);
        line->setText(QStringLiteral("4.5"));
        grid.commitEditor();
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Edit);
        QCOMPARE(dm.kbmVANTRELDTW.AsFloat(), 4.5);
        QVERIFY(grid.postPending());
        QCOMPARE(cell(grid, 0, fiDTW), QStringLiteral("4.50"));
    }

    // The new-item row is the top row while it is visible; typing into it inserts a record, and
    // posting adds the record below it.
    void theNewItemRowFollowsTheSetting()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        TWellGrid grid(dm.kbmVANTREL);
        TWellGridModel* model = grid.model();
        QCOMPARE(model->rowCount(), 0);
        grid.setNewItemRowVisible(true);
        // On an empty table the new-item row is the only row.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Click here to add a new row"));
        // Typing in it starts a record; leaving it posts the record.
        QVERIFY(model->setData(model->index(0, column(fiGlobal_ID)), QStringLiteral("MW-09")));
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Insert);
        QCOMPARE(model->rowKind(0), TWellGridModel::InsertingRow);
        QCOMPARE(model->index(0, column(fiGlobal_ID)).data().toString(), QStringLiteral("MW-09"));
        model->setData(model->index(0, column(fiField_Pt_Name)), QStringLiteral("P1"));
        model->setData(model->index(0, column(fiStatus)), QStringLiteral("DRY"));
        model->setData(model->index(0, column(fiGW_Meas_Date)), QDate(2020, 1, 2));
        // Global ID, name, status and date are all set before the post.
        QVERIFY(grid.postPending());
        QCOMPARE(dm.kbmVANTREL.RecordCount(), 1);
        // After the post, row 0 is the new-item row again and the record is at row 1.
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->rowKind(0), TWellGridModel::NewItemRow);
        QCOMPARE(cell(grid, 1, fiGW_Meas_Date), QStringLiteral("1/2/2020"));
        grid.setNewItemRowVisible(false);
        // Hidden again, the row count drops by one and the record moves up to row 0.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(cell(grid, 0, fiGlobal_ID), QStringLiteral("MW-09"));
    }

    // Each confirmed value goes to the top of the list; a value already present matches without
    // regard to case, and an empty value changes nothing.
    void pickListsLeadWithTheLastConfirmedValue()
    {
        // The refill list is used in the order given, with C last.
        TPickList list;
        list.refill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        const struct {
            const char* confirmed;
            QStringList expected;
        } steps[] = {
            {"C", {"C", "A", "B"}},
            {"c", {"C", "A", "B"}}, // at the top already, ignoring case
            {"b", {"b", "C", "A"}}, // moved, in the case typed
            {"D", {"D", "b", "C", "A"}},
            {"", {"D", "b", "C", "A"}},
        };
        // Each step builds on the list left by the one before.
        for (const auto& s : steps) {
            list.confirm(QString::fromLatin1(s.confirmed));
            QCOMPARE(list.items(), s.expected);
        }
    }

    // Many values confirmed at once land as if confirmed one by one.
    void pickListsTakeManyConfirmationsAtOnce_data()
    {
        // Each row gives the values confirmed together and the list expected afterwards.
        QTest::addColumn<QStringList>("confirmed");
        QTest::addColumn<QStringList>("expected");
        // Splits on commas and drops empty pieces, so empty values must be built by hand.
        const auto list = [](const char* text) {
            return QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
        };
        QTest::newRow("none") << QStringList() << list("A,B,C");
        QTest::newRow("one") << list("C") << list("C,A,B");
        QTest::newRow("the last confirmed on top") << list("C,A") << list("A,C,B");
        // b, then D, then B: b goes to the top, D goes above it, and B takes b's place and
        // spelling, giving B, D, A, C.
        QTest::newRow("a value met twice takes its last place and spelling") << list("b,D,B") << list("B,D,A,C");
        QTest::newRow("new values before the list") << list("E,F") << list("F,E,A,B,C");
        QTest::newRow("empty values are left out") << QStringList({QString(), QStringLiteral("E"), QString()})
                                                   << list("E,A,B,C");
    }
    // Checks confirmAll against one-by-one confirm and against a refill still running on its own
    // thread.
    void pickListsTakeManyConfirmationsAtOnce()
    {
        QFETCH(QStringList, confirmed);
        QFETCH(QStringList, expected);
        TPickList many;
        many.refill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        many.confirmAll(confirmed);
        QCOMPARE(many.items(), expected);
        TPickList oneByOne;
        oneByOne.refill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        for (const QString& value : confirmed)
            oneByOne.confirm(value);
        QCOMPARE(oneByOne.items(), expected);
        // While a refill is on its way too.
        TColumnTexts texts;
        for (const char* value : {"A", "B", "C"})
            texts.append(value);
        TPickList filling;
        // refillFrom fills the list from the texts on another thread, and confirmAll is called
        // while that fill may still be running.
        filling.refillFrom(texts);
        filling.confirmAll(confirmed);
        QCOMPARE(filling.items(), expected);
    }

    // Confirmed values stay at the top of a pick list through deleting records and emptying the
    // table; only a new setPickLists replaces them.
    void pickListEditsSurviveDeleteAndNewUntilARefill()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        QStringList ids, names;
        dm.GetGlobalIDList(ids);
        dm.GetFieldPtNameList(names);
        grid.setPickLists(ids, names);
        // The two records with MW-02 give one entry.
        QCOMPARE(grid.globalIdPickList().items(), (QStringList{QStringLiteral("MW-01"), QStringLiteral("MW-02")}));

        // Typed into a Global_ID cell and confirmed with Enter.
        TWellGridView* view = grid.cxGrid1DBTableView1;
        const QModelIndex target = grid.model()->index(0, column(fiGlobal_ID));
        view->setCurrentIndex(target);
        view->edit(target);
        auto* combo = view->findChild<QComboBox*>();
        QVERIFY(combo);
        // Selecting the text first makes the typed ID replace the old one.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("MW-77"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        // Enter confirms the value, which puts it at the top of the list.
        QCOMPARE(grid.globalIdPickList().items().first(), QStringLiteral("MW-77"));
        QVERIFY(grid.postPending());

        // The record goes; the value stays at the top of the list.
        ScriptedDialogs dialogs;
        grid.setUserDialogs(dialogs);
        dialogs.answers.enqueue(IUserDialogs::Answer::Yes);
        // Table row 1 is the record just given MW-77; its view row is looked up after the sort.
        const int row = grid.model()->rowOfTableRow(1);
        view->setCurrentIndex(grid.model()->index(row, 0));
        // deleteSelection asks the same question as the Delete key, which the queued Yes answers.
        view->deleteSelection();
        QCOMPARE(dm.kbmVANTREL.RecordCount(), 2);
        QCOMPARE(grid.globalIdPickList().items().first(), QStringLiteral("MW-77"));
        // New empties the table; the lists stay.
        dm.ResetTable();
        QCOMPARE(grid.model()->rowCount(), 0);
        // MW-77 plus the two original IDs.
        QCOMPARE(grid.globalIdPickList().items().size(), 3);
        // An open refills them.
        grid.setPickLists({QStringLiteral("X")}, {});
        QCOMPARE(grid.globalIdPickList().items(), QStringList{QStringLiteral("X")});
    }

    // A refill made on another thread ends as the same refill made at once
    // would, with the same values confirmed after it: whether the values
    // came while the list was being made or after.
    void pickListsMadeOnAnotherThreadEndAsAnImmediateRefill()
    {
        TColumnTexts texts;
        for (int i = 0; i < 60000; ++i)
            texts.append(QByteArray(i % 3 ? "W-" : "w-") + QByteArray::number(i % 25000));
        // The empty text counts as a value, making 25,000 plus one.
        texts.append("");
        const QStringList values = distinctInCollationOrder(texts);
        QCOMPARE(values.size(), 25001); // w-3 and W-3 are one value, the first met kept
        QCOMPARE(values.count(QStringLiteral("w-3")), 1);
        QCOMPARE(values.count(QStringLiteral("W-3")), 0);

        // zz-new is confirmed twice, so it ends at the top in its last place.
        const QStringList confirmed = {QStringLiteral("zz-new"), QStringLiteral("W-5"), QStringLiteral("W-7"),
                                       QStringLiteral("zz-new")};
        TPickList now;
        now.refill(values);
        TPickList later;
        later.refillFrom(texts);
        // Each value goes to both lists in the same order, whether or not the fill has finished.
        for (const QString& v : confirmed) {
            now.confirm(v);
            later.confirm(v);
        }
        QCOMPARE(later.items(), now.items());
        QCOMPARE(later.items().first(), QStringLiteral("zz-new"));
        QVERIFY(!later.isFilling());

        // A refill given while another is on its way wins; a list dropped
        // while filling stops its thread (ASan watches both).
        later.refillFrom(texts);
        later.refill({QStringLiteral("X")});
        QCOMPARE(later.items(), QStringList{QStringLiteral("X")});
        auto dropped = std::make_unique<TPickList>();
        dropped->refillFrom(texts);
        dropped.reset();
        QCOMPARE(later.items(), QStringList{QStringLiteral("X")});
    }

    // Grouping, filtering and export all work on one shared row view: the filter counts records
    // and skips group rows, and an export opens every group in the grid as well.
    void groupingAndFilteringReachTheSharedView()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        add(dm, {"MW-03", "P1", "DRY", "7", ""});
        TWellGrid grid(dm.kbmVANTREL);
        grid.groupByColumn(column(fiStatus));
        // ACT has two records and DRY has two.
        QCOMPARE(grid.model()->rowCount(), 2); // two collapsed groups
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("Status: ACT (2)"));
        // Opening DRY, row 1, puts MW-01 and MW-03 under it.
        grid.cxGrid1DBTableView1->toggleGroup(1);
        QCOMPARE(grid.model()->rowCount(), 4);
        QCOMPARE(cell(grid, 2, fiGlobal_ID), QStringLiteral("MW-01"));

        TGridFilter filter;
        filter.conditions = {{fiDTW, TFilterOperator::IsNotBlank, ""}};
        QVERIFY(grid.setFilter(filter));
        QVERIFY(grid.filterBar()->isVisibleTo(&grid));
        // MW-01 has a blank DTW, so three records pass.
        QCOMPARE(grid.rowView().recordCount(), 3);

        // Exports see every group expanded, and so does the grid afterwards.
        const auto source = grid.gridSource();
        // ACT group with P9 and P10, then the DRY group with only MW-03 left after the filter.
        QCOMPARE(source->rowCount(), 5);
        QCOMPARE(source->groupText(0), QByteArray("Status: ACT (2)"));
        // Column 1 is Field Point Name.
        QCOMPARE(source->cellText(1, 1), QByteArray("P9"));
        QCOMPARE(source->groupText(3), QByteArray("Status: DRY (1)"));
        QCOMPARE(source->cellText(4, 0), QByteArray("MW-03"));
        QCOMPARE(grid.model()->rowCount(), 5);

        // A removed column leaves the exported columns.
        grid.removeColumn(column(fiStatus));
        // One of the ten columns is removed, leaving nine.
        QCOMPARE(grid.gridSource()->columnCount(), 9);
    }

    // Exported widths are the widths on screen after a user's resize, not the startup layout's,
    // and they still add up to the viewport.
    void exportsTakeTheColumnsWidthsOnTheScreen()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        QHeaderView* header = grid.cxGrid1DBTableView1->horizontalHeader();
        const int viewport = grid.cxGrid1DBTableView1->viewport()->width();
        // The sections fill the viewport exactly at startup.
        QTRY_COMPARE(header->length(), viewport);
        // A user's drag: Global_ID wider, the others give way.
        header->resizeSection(column(fiGlobal_ID), 300);
        // After Global ID widens to 300, the other sections shrink so the total stays the same.
        QTRY_COMPARE(header->length(), viewport);

        const auto source = grid.gridSource();
        const TColumnLayout design = TColumnLayout::startup();
        int sum = 0;
        int differing = 0;
        for (int c = 0; c < source->columnCount(); ++c) {
            const int field = source->columnField(c);
            QCOMPARE(source->columnWidth(c), header->sectionSize(column(field)));
            // Counts columns whose width no longer matches the startup layout.
            differing += source->columnWidth(c) != design.findField(field)->width;
            sum += source->columnWidth(c);
        }
        QCOMPARE(sum, viewport);
        QVERIFY(differing > 0);
    }

    // setFilter shows a filter and filter() reads the same filter back; a condition added through
    // the boxes uses their display texts.
    void theFilterDialogEditsTheFilterItShows()
    {
        TGridFilter filter;
        filter.combine = TGridFilter::Combine::Or;
        filter.conditions = {{fiStatus, TFilterOperator::Equals, "ACT"}, {fiDTW, TFilterOperator::IsBlank, ""}};
        TFilterDialog dialog;
        dialog.setFilter(filter);
        QCOMPARE(dialog.conditionCount(), 2);
        QVERIFY(dialog.orButton()->isChecked());
        // Condition 1 tests for blank, so its value box is disabled.
        QVERIFY(!dialog.valueEdit(1)->isEnabled()); // a blank test takes no value
        QCOMPARE(dialog.filter(), filter);
        dialog.addCondition();
        // Columns and operators are picked by the texts the user sees.
        dialog.columnBox(2)->setCurrentIndex(dialog.columnBox(2)->findText(QStringLiteral("Groundwater Measurement Description")));
        dialog.operatorBox(2)->setCurrentIndex(dialog.operatorBox(2)->findText(QStringLiteral("contains")));
        dialog.valueEdit(2)->setText(QStringLiteral("caf\u00E9"));
        const TGridFilter edited = dialog.filter();
        QCOMPARE(edited.conditions.size(), size_t(3));
        // The typed é is stored as the single byte E9 in the condition's value.
        QCOMPARE(edited.conditions[2],
                 (TFilterCondition{fiGW_Meas_Desc, TFilterOperator::Contains, QByteArray("caf\xE9")}));
    }

    // Each action is found on the header's context menu by its text and triggered: sort, clear
    // sorting, group and remove column.
    void theHeaderMenuSortsGroupsAndRemovesColumns()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        // Builds the menu for a column, triggers the first action with that text, and returns
        // false if none has it; the menu is deleted on return.
        const auto trigger = [&](int column, const QString& text) {
            std::unique_ptr<QMenu> menu(grid.header()->buildMenu(column, &grid));
            for (QAction* a : menu->actions()) {
                if (a->text() == text) {
                    a->trigger();
                    return true;
                }
            }
            return false;
        };
        QVERIFY(trigger(column(fiDTW), QStringLiteral("Sort Descending")));
        QCOMPARE(cell(grid, 0, fiDTW), QStringLiteral("12.50"));
        QCOMPARE(cell(grid, 2, fiDTW), QString()); // no value sorts first, so last descending
        QVERIFY(trigger(column(fiDTW), QStringLiteral("Clear Sorting")));
        // With no sort, rows follow the table, which starts with P10.
        QCOMPARE(cell(grid, 0, fiField_Pt_Name), QStringLiteral("P10")); // the table's own order
        QVERIFY(trigger(column(fiSheen), QStringLiteral("Group By This Field")));
        QCOMPARE(grid.rowView().groupColumns().size(), size_t(1));
        // Two records have Sheen N, one Y and one blank; the blank group sorts first and shows no
        // value.
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("Sheen: (1)"));
        QVERIFY(trigger(column(fiStatus), QStringLiteral("Remove This Column")));
        QVERIFY(grid.header()->isSectionHidden(column(fiStatus)));
        // Nine of the ten columns stay visible, and the removed field has no visible index.
        QCOMPARE(grid.columnLayout().visibleCount(), 9);
        QCOMPARE(grid.columnLayout().visibleIndexOfField(fiStatus), -1);
    }

    // Tab on the last column moves to the first column of the next row, and Shift+Tab moves back.
    void tabWrapsToTheNextRow()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        QVERIFY(showGrid(grid));
        TWellGridView* view = grid.cxGrid1DBTableView1;
        const int last = column(fiGW_Meas_Desc);
        view->setCurrentIndex(grid.model()->index(0, last));
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->currentIndex(), grid.model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(view->currentIndex(), grid.model()->index(0, last));
    }

    // Navigator buttons are enabled only when they can act: First and Next depend on the current
    // row, and Post and Cancel on an insert being open.
    void theNavigatorEnablesWhatCanAct()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        TGridNavigator* nav = grid.navigator();
        grid.cxGrid1DBTableView1->setCurrentIndex(grid.model()->index(0, 0));
        QVERIFY(!nav->button(TGridNavigator::First)->isEnabled());
        QVERIFY(nav->button(TGridNavigator::Next)->isEnabled());
        QVERIFY(!nav->button(TGridNavigator::Post)->isEnabled());
        // The tooltip is the button's caption.
        QCOMPARE(nav->button(TGridNavigator::GotoBookmark)->toolTip(), QStringLiteral("Goto Bookmark"));
        nav->button(TGridNavigator::Last)->click();
        QCOMPARE(grid.cxGrid1DBTableView1->currentIndex().row(), 2);
        QVERIFY(!nav->button(TGridNavigator::Next)->isEnabled());
        nav->button(TGridNavigator::Insert)->click();
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Insert);
        QVERIFY(nav->button(TGridNavigator::Post)->isEnabled());
        QVERIFY(nav->button(TGridNavigator::Cancel)->isEnabled());
        // The new record's row becomes current once the insert is shown.
        QTRY_COMPARE(grid.cxGrid1DBTableView1->currentIndex().row(), grid.model()->insertingRow());
        nav->button(TGridNavigator::Cancel)->click();
        QCOMPARE(dm.kbmVANTREL.State(), TableState::Browse);
        // Cancel drops the unsaved record, leaving the three rows.
        QCOMPARE(grid.model()->rowCount(), 3);
    }

    // A saved bookmark stays with its record through a new sort and an insert that move both its
    // view row and its table row, and goes out of use when the record is deleted.
    void theBookmarkFollowsItsRecordWhereverItMoves()
    {
        TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
        fill(dm);
        TWellGrid grid(dm.kbmVANTREL);
        TGridNavigator* nav = grid.navigator();
        QTableView* view = grid.cxGrid1DBTableView1;
        const auto rowNamed = [&](const char* name) {
            for (int r = 0; r < grid.model()->rowCount(); ++r)
                if (cell(grid, r, fiField_Pt_Name) == QLatin1String(name))
                    return r;
            return -1;
        };
        const auto currentName = [&] { return cell(grid, view->currentIndex().row(), fiField_Pt_Name); };
        // Goto stays disabled until a bookmark has been saved.
        QVERIFY(!nav->button(TGridNavigator::GotoBookmark)->isEnabled());
        view->setCurrentIndex(grid.model()->index(rowNamed("P9"), 0));
        nav->button(TGridNavigator::SaveBookmark)->click();
        QVERIFY(nav->button(TGridNavigator::GotoBookmark)->isEnabled());

        // Sorted anew, and a record put before it in the table: its row and
        // its table row both change.
        emit grid.header()->sectionClicked(column(fiField_Pt_Name));
        // The insert goes at the start of the table, so the bookmarked record's table row moves
        // down.
        dm.kbmVANTREL.First();
        dm.kbmVANTREL.Insert();
        dm.kbmVANTRELGlobal_ID.SetAsString("MW-00");
        dm.kbmVANTRELField_Pt_Name.SetAsString("P1");
        dm.kbmVANTRELStatus.SetAsString("DRY");
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        dm.kbmVANTREL.Post();
        // A different record is made current, so the jump back can be seen.
        view->setCurrentIndex(grid.model()->index(rowNamed("P1"), 0));
        QCOMPARE(currentName(), QStringLiteral("P1"));
        nav->button(TGridNavigator::GotoBookmark)->click();
        QCOMPARE(currentName(), QStringLiteral("P9"));

        // Deleted, the record cannot be gone to.
        dm.kbmVANTREL.DeleteRows({grid.model()->tableRowOf(rowNamed("P9"))});
        QCOMPARE(rowNamed("P9"), -1);
        // QTRY waits for the navigator to update after the table changes.
        QTRY_VERIFY(!nav->button(TGridNavigator::GotoBookmark)->isEnabled());
    }
};

// Creates the application object, runs the test cases in order and returns the number of failures.
QTEST_MAIN(TestWellGrid)
#include "test_well_grid.moc"

// The grid driven as a user drives it: clicks on the viewport and keys to
// whatever has the focus (the view or its open editor). Each behaviour is a
// table of cases: the start, the keys, the cells expected afterwards, the
// current cell and the message box shown, if any.
//
// Keys are written as text with {Name} for the other keys: {Tab},
// {Backtab}, {Enter}, {Esc}, {F2}, {Ins}, {Del}, {Down}, {Up}, {Ctrl+Enter},
// {Ctrl+Del}, {Ctrl+A}, {Ctrl+V}, {Wait} (longer than a double click).

#include "ScriptedDialogs.h"
#include "records/VantrelDataModule.h"
#include "ui/GridDelegates.h"
#include "ui/GridHeaderView.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Linear search of kWellFields by name. An unknown name stops the whole run through qFatal, so a
// mistyped field in a case table cannot go on to check some other cell.
int fieldNamed(const QString& name)
{
    for (int f = 0; f < kWellFieldCount; ++f)
        if (QLatin1String(kWellFields[static_cast<size_t>(f)].name) == name)
            return f;
    qFatal("no field %s", qPrintable(name));
}

// Lets the helpers and cases address cells by field index rather than by model column.
int columnOf(int field)
{
    return TWellGridModel::columnOfField(field);
}

// One grid on a data module with three records, on screen and active.
class Grid {
public:
    // Every box the grid shows, recorded; questions answered from its queue.
    ScriptedDialogs boxes;
    // dm has to come before grid: members are initialised in declaration order, and grid is built
    // on dm.kbmVANTREL.
    TVantrelDM dm;
    TWellGrid grid;

    // datePattern sets how dates are typed and shown. newItemRow puts the new item row at model
    // row 0. The window is shown and made active, so the mouse and key events the cases send reach
    // real widgets.
    explicit Grid(const QString& datePattern = QStringLiteral("M/d/yyyy"), bool newItemRow = false)
        : dm(RegionalSettings(datePattern, '.', 2016)), grid(dm.kbmVANTREL)
    {
        // Hooked up before the first record is added, so every box the grid shows from then on is
        // recorded in boxes.
        grid.setUserDialogs(boxes);
        // The cases rely on these values: MW-01 has DTW 1.25, Status DRY and a blank Sheen. MW-02
        // is ACT with Sheen N. MW-03 has no DTW.
        add("MW-01", "MW-101", "DRY", QDate(2016, 4, 5), "1.25", "");
        add("MW-02", "MW-102", "ACT", QDate(2016, 4, 6), "12.5", "N");
        add("MW-03", "MW-103", "ACT", QDate(2016, 4, 7), "", "Y");
        grid.setNewItemRowVisible(newItemRow);
        // The two lists repeat the Global_ID and the Field_Pt_Name values of the three records.
        grid.setPickLists({QStringLiteral("MW-01"), QStringLiteral("MW-02"), QStringLiteral("MW-03")},
                          {QStringLiteral("MW-101"), QStringLiteral("MW-102"), QStringLiteral("MW-103")});
        grid.resize(1000, 360);
        grid.show();
        QApplication::setActiveWindow(&grid);
        // Keys are sent to the focus widget of the active window. A failure here only warns, so a
        // later key check reports what went wrong.
        if (!QTest::qWaitForWindowActive(&grid))
            qWarning("grid window not active");
        // keyTarget reads the focus widget, so the view takes the focus before any case starts.
        view()->setFocus();
        settle();
    }

    // The texts of the error boxes shown so far.
    QStringList errors() const
    {
        // Only boxes recorded with the kind "error" count; question boxes are left out.
        QStringList out;
        for (const ScriptedDialogs::Shown& box : boxes.shown)
            if (box.kind == QStringLiteral("error"))
                out << box.text;
        return out;
    }

    // Appends one record and posts it through the table's field objects, which leaves the table in
    // Browse. The constructor uses it, and so does ctrlDeleteAsksThenDeletes after it has emptied
    // the table.
    void add(const char* id, const char* name, const char* status, QDate date, const char* dtw, const char* sheen)
    {
        dm.kbmVANTREL.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString(id);
        dm.kbmVANTRELField_Pt_Name.SetAsString(name);
        dm.kbmVANTRELStatus.SetAsString(status);
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(date);
        dm.kbmVANTRELDTW.SetAsString(dtw);
        dm.kbmVANTRELSheen.SetAsString(sheen);
        dm.kbmVANTREL.Post();
    }

    TWellGridView* view() { return grid.cxGrid1DBTableView1; }
    TWellGridModel* model() { return grid.model(); }

    // Three passes also run events that were posted while earlier events were handled, such as
    // work one key queues for the next.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Model row of a row selector: "pending", "new" (row 0), or a Global_ID.
    int rowOf(const QString& selector)
    {
        // "pending" is whatever row the model reports as pendingRow. An edited record is found
        // this way even after its Global_ID has been typed over.
        if (selector == QLatin1String("pending"))
            return model()->pendingRow();
        // Row 0 is where the new item row sits when it is shown.
        if (selector == QLatin1String("new"))
            return 0;
        // Matches rows on the Global_ID they display and skips rows that have no table row. When
        // nothing matches the result is -1, as after the record was deleted.
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->tableRowOf(r) >= 0 &&
                model()->index(r, columnOf(fiGlobal_ID)).data().toString() == selector)
                return r;
        return -1;
    }

    // An unknown row gives an invalid index. text() shows that as "<no row>", and start and
    // expectCurrent refuse it.
    QModelIndex cellOf(const QString& rowSelector, const QString& field)
    {
        const int row = rowOf(rowSelector);
        return row < 0 ? QModelIndex() : model()->index(row, columnOf(fieldNamed(field)));
    }

    void click(const QModelIndex& index)
    {
        QVERIFY(index.isValid());
        // Scrolling first makes visualRect give a point inside the viewport, so the click lands on
        // the cell meant.
        view()->scrollTo(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(index).center());
        settle();
    }

    // An ordinary click goes first, so the view sees the pair of clicks a user makes before the
    // double click arrives.
    void doubleClick(const QModelIndex& index)
    {
        const QPoint at = view()->visualRect(index).center();
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, at);
        settle();
    }

    // Starts a case: "click:<row>:<field>", "click2:<row>:<field>" (a click
    // on a cell that is already current), "dclick:<row>:<field>",
    // "current:<row>:<field>" (made current without a click), "insert"
    // (the Insert key on the first record).
    void start(const QString& how)
    {
        // "click:MW-02:DTW" splits into the action "click", the row "MW-02" and the field "DTW".
        // "insert" has no further parts.
        const QStringList parts = how.split(QLatin1Char(':'));
        // Insert always starts from MW-01's Global_ID cell, so the record begun does not depend on
        // where the previous step left the view.
        if (parts[0] == QLatin1String("insert")) {
            click(cellOf(QStringLiteral("MW-01"), QStringLiteral("Global_ID")));
            keys(QStringLiteral("{Ins}"));
            return;
        }
        const QModelIndex index = cellOf(parts[1], parts[2]);
        // A selector that finds no row fails the case here instead of clicking at an empty spot.
        QVERIFY2(index.isValid(), qPrintable(how));
        if (parts[0] == QLatin1String("click")) {
            click(index);
        } else if (parts[0] == QLatin1String("click2")) {
            // Made current before the click, so the click lands on the cell that is already
            // current.
            view()->setCurrentIndex(index);
            click(index);
        } else if (parts[0] == QLatin1String("dclick")) {
            // Made current before the double click as well, so its first click is also on the
            // current cell.
            view()->setCurrentIndex(index);
            doubleClick(index);
        } else {
            // "current" moves the current cell without any mouse event, so no editor is opened by
            // a click.
            view()->setCurrentIndex(index);
        }
    }

    // Keys go where the user's keys would: an open drop-down list, else the
    // focus widget of the grid's window (a message box just answered gives
    // the window back first).
    QWidget* keyTarget()
    {
        // An open popup, such as a completer list or a calendar, takes the keys first. Its focused
        // child is used when it has one.
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        // The window is activated again before the focus widget is read, so the focus widget that
        // is read belongs to the grid's window.
        if (QApplication::activeWindow() != &grid)
            QApplication::setActiveWindow(&grid);
        if (QWidget* w = QApplication::focusWidget())
            return w;
        return view();
    }

    void keys(const QString& script)
    {
        // Built once and shared by every call. Backtab carries Shift, as a real Shift+Tab does.
        // Both Enter forms send Key_Return, the plain one and the one with Ctrl.
        static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> named = {
            {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
            {QStringLiteral("Backtab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
            {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
            {QStringLiteral("Esc"), {Qt::Key_Escape, Qt::NoModifier}},
            {QStringLiteral("F2"), {Qt::Key_F2, Qt::NoModifier}},
            {QStringLiteral("Ins"), {Qt::Key_Insert, Qt::NoModifier}},
            {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
            {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier}},
            {QStringLiteral("Ctrl+Enter"), {Qt::Key_Return, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+Del"), {Qt::Key_Delete, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+A"), {Qt::Key_A, Qt::ControlModifier}},
            {QStringLiteral("Del"), {Qt::Key_Delete, Qt::NoModifier}},
            {QStringLiteral("Ctrl+V"), {Qt::Key_V, Qt::ControlModifier}},
        };
        // Walks the script one character at a time; a braced name is read as a single key. "{F2}X"
        // sends F2 and then the character X.
        for (qsizetype i = 0; i < script.size(); ++i) {
            if (script[i] == QLatin1Char('{')) {
                const qsizetype end = script.indexOf(QLatin1Char('}'), i);
                // For "{Ctrl+A}" at position 0, end is 7 and the name is mid(1, 6) = "Ctrl+A".
                // Setting i to end lets the loop's ++i resume just after the '}'.
                const QString name = script.mid(i + 1, end - i - 1);
                i = end;
                if (name == QLatin1String("Wait")) {
                    // Waits longer than the double-click interval, with 100 ms to spare, so the
                    // next input is not paired with the previous click into a double click.
                    QTest::qWait(QApplication::doubleClickInterval() + 100);
                    continue;
                }
                // A name missing from the table fails the case instead of sending nothing.
                QVERIFY2(named.contains(name), qPrintable(name));
                QTest::keyClick(keyTarget(), named[name].first, named[name].second);
            } else {
                // Any other character goes as a single key click to the current target, for
                // example 'm' or '/'.
                QTest::keyClick(keyTarget(), script[i].toLatin1());
            }
            // The events of each key are handled before the next key picks its target, so an
            // editor opened by one key receives the keys that follow.
            settle();
        }
        settle();
    }

    QString text(const QString& rowSelector, const QString& field)
    {
        const QModelIndex index = cellOf(rowSelector, field);
        return index.isValid() ? index.data().toString() : QStringLiteral("<no row>");
    }

    // "row|Field=value;Field=value" checked cell by cell.
    void expectCells(const QString& expected)
    {
        if (expected.isEmpty())
            return;
        const QString row = expected.section(QLatin1Char('|'), 0, 0);
        for (const QString& pair : expected.section(QLatin1Char('|'), 1).split(QLatin1Char(';'))) {
            const QString field = pair.section(QLatin1Char('='), 0, 0);
            QCOMPARE(text(row, field), pair.section(QLatin1Char('='), 1));
        }
    }

    void expectCurrent(const QString& expected)
    {
        if (expected.isEmpty())
            return;
        const QModelIndex want = cellOf(expected.section(QLatin1Char('|'), 0, 0), expected.section(QLatin1Char('|'), 1));
        QVERIFY2(want.isValid(), qPrintable(expected));
        // QTRY_COMPARE polls until the current cell matches, because the move may happen through
        // events that are still queued.
        QTRY_COMPARE(view()->currentIndex(), want);
    }

    // Returns the line edit of the current cell's editor: the editor itself, or the line edit
    // inside an editable combo box. With no editor, or an editor of any other kind, it returns
    // nullptr.
    QLineEdit* openTextBox()
    {
        QWidget* editor = view()->indexWidget(view()->currentIndex());
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            return line;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->lineEdit();
        return nullptr;
    }
};

// Any name other than "edit" or "insert" means Browse.
TableState stateNamed(const QString& name)
{
    if (name == QLatin1String("edit"))
        return TableState::Edit;
    if (name == QLatin1String("insert"))
        return TableState::Insert;
    return TableState::Browse;
}

// The columns every typing table shares.
void typingColumns()
{
    QTest::addColumn<bool>("newItemRow");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state");
}

} // namespace

class TestGridTyping : public QObject {
    Q_OBJECT

private:
    // Runs one row of a typing table.
    void runTypingCase()
    {
        QFETCH(bool, newItemRow);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, cells);
        QFETCH(QString, current);
        QFETCH(QString, message);
        QFETCH(QString, state);
        Grid g(QStringLiteral("M/d/yyyy"), newItemRow);
        g.start(start);
        g.keys(keys);
        g.expectCells(cells);
        g.expectCurrent(current);
        QCOMPARE(g.boxes.lastText(QStringLiteral("error")), message);
        QCOMPARE(g.dm.kbmVANTREL.State(), stateNamed(state));
    }

private slots:
    // Typing lands in the cell typed into, and is kept as typed.
    void typingLandsWhereTyped_data()
    {
        typingColumns();
        // "9.5" typed into MW-02's DTW reads back as "9.50", because depths show with two
        // decimals.
        QTest::newRow("click the current cell, type at once") << false << "click2:MW-02:DTW" << "9.5{Enter}"
                                                              << "MW-02|DTW=9.50" << "MW-02|DTW" << "" << "edit";
        // MW-03's Status stays ACT although m would match another code: the key goes to the cell,
        // not to a search that moves the row.
        QTest::newRow("no keyboard search moves the row") << false << "click:MW-03:Status" << "{Esc}m"
                                                          << "MW-03|Status=ACT" << "MW-03|Status" << "" << "edit";
        // MW-1 is in neither pick list, and the text typed is kept as it is. After Tab the current
        // cell is Status.
        QTest::newRow("pick list keeps the typed prefix") << false << "click:MW-02:Field_Pt_Name" << "MW-1{Tab}"
                                                          << "pending|Field_Pt_Name=MW-1" << "pending|Status" << ""
                                                          << "edit";
        QTest::newRow("pick list value posted as typed") << false << "click:MW-02:Field_Pt_Name"
                                                         << "MW-1{Tab}{Ctrl+Enter}" << "MW-02|Field_Pt_Name=MW-1"
                                                         << "" << "" << "browse";
        // The new Global_ID no longer finds the record by its old ID, so it is checked through
        // "pending".
        QTest::newRow("a click then a key replaces the text") << false << "click:MW-01:Global_ID" << "MW-09{Enter}"
                                                              << "pending|Global_ID=MW-09" << "" << "" << "edit";
    }
    void typingLandsWhereTyped() { runTypingCase(); }

    // A date typed into an empty or a filled date cell.
    void datesAreTyped_data()
    {
        typingColumns();
        // From Global_ID the Tabs go through Field_Pt_Name, Status, GW_Meas_Date, DTFProd, DTW,
        // Riser_Ht and Tot_Depth to Sheen, which is why five Tabs follow the date before N.
        QTest::newRow("short form into a new record")
            << false << "insert" << "NEW1{Tab}MW-5{Tab}ACT{Tab}5/6/2022{Tab}{Tab}{Tab}{Tab}{Tab}N{Ctrl+Enter}"
            << "NEW1|GW_Meas_Date=5/6/2022;Status=ACT;Sheen=N" << "" << "" << "browse";
        // The tables expect 22 to be read as 2022 and 70 as 1970.
        QTest::newRow("two-digit year in the reader's window")
            << false << "click:MW-01:GW_Meas_Date" << "5/6/22{Enter}" << "MW-01|GW_Meas_Date=5/6/2022" << "" << ""
            << "edit";
        QTest::newRow("two-digit year of the last century")
            << false << "click:MW-01:GW_Meas_Date" << "5/6/70{Enter}" << "MW-01|GW_Meas_Date=5/6/1970" << "" << ""
            << "edit";
        QTest::newRow("F2 keeps the date and appends")
            << false << "current:MW-01:GW_Meas_Date" << "{F2}{Ctrl+A}12/31/2019{Enter}"
            << "MW-01|GW_Meas_Date=12/31/2019" << "MW-01|GW_Meas_Date" << "" << "edit";
        // The refusal keeps the current cell on the date, and the record stays in Insert with its
        // date still empty.
        QTest::newRow("not a date is refused, the row stays")
            << false << "insert" << "NEW1{Tab}MW-5{Tab}ACT{Tab}5-6-2022{Tab}" << "pending|Global_ID=NEW1;GW_Meas_Date="
            << "pending|GW_Meas_Date" << "'5-6-2022' is not a valid date." << "insert";
        // February 30 is refused, and the cell keeps its old 4/5/2016.
        QTest::newRow("no such day is refused")
            << false << "click:MW-01:GW_Meas_Date" << "2/30/2022{Enter}" << "MW-01|GW_Meas_Date=4/5/2016"
            << "MW-01|GW_Meas_Date" << "'2/30/2022' is not a valid date." << "edit";
        QTest::newRow("a blank is no date")
            << false << "current:MW-01:GW_Meas_Date" << "{F2}{Ctrl+A} {Enter}" << "pending|GW_Meas_Date=4/5/2016"
            << "pending|GW_Meas_Date" << "' ' is not a valid date." << "edit";
        // Del empties the editor and Enter accepts the empty text. Only the post with Ctrl+Enter
        // is refused, because the field is required.
        QTest::newRow("emptied date is required")
            << false << "current:MW-01:GW_Meas_Date" << "{F2}{Ctrl+A}{Del}{Enter}{Ctrl+Enter}" << "pending|GW_Meas_Date="
            << "pending|GW_Meas_Date" << "Field 'GW_Meas_Date' must have a value." << "edit";
    }
    void datesAreTyped() { runTypingCase(); }

    // A whole record typed from the new item row and from Insert, in each
    // date order, saved and read back.
    void wholeRecordsTypedInEachDateOrder_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("newItemRow");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QDate>("expected");
        // The same digits "5/6/2022" give May 6 under M/d/yyyy and June 5 under d/M/yyyy. The ISO
        // form is written in its own order.
        const struct {
            const char* pattern;
            const char* date;
            QDate expected;
        } orders[] = {
            {"M/d/yyyy", "5/6/2022", QDate(2022, 5, 6)},
            {"d/M/yyyy", "5/6/2022", QDate(2022, 6, 5)},
            {"yyyy-MM-dd", "2022-06-05", QDate(2022, 6, 5)},
        };
        // Every date order is run both ways, from the new item row and from Insert: six rows in
        // all.
        for (const auto& o : orders)
            for (bool newItemRow : {true, false})
                QTest::addRow("%s, %s", o.pattern, newItemRow ? "new item row" : "Insert")
                    << QString::fromLatin1(o.pattern) << newItemRow << QString::fromLatin1(o.date) << o.expected;
    }
    void wholeRecordsTypedInEachDateOrder()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, newItemRow);
        QFETCH(QString, date);
        QFETCH(QDate, expected);
        Grid g(pattern, newItemRow);
        g.start(newItemRow ? QStringLiteral("click:new:Global_ID") : QStringLiteral("insert"));
        // The Tabs follow the column order, and the two Tabs after 3 leave Tot_Depth empty. "act"
        // and "n" are typed in lower case on purpose.
        g.keys(QStringLiteral("NEW1{Tab}MW-5{Tab}act{Tab}") + date +
               QStringLiteral("{Tab}.5{Tab}12.345{Tab}3{Tab}{Tab}n{Tab}typed by hand{Ctrl+Enter}"));
        QCOMPARE(g.errors(), QStringList());
        QCOMPARE(g.dm.kbmVANTREL.State(), TableState::Browse);
        QCOMPARE(g.dm.kbmVANTREL.RecordCount(), 4);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("typed.zip"));
        // The records are saved to a deliverable in a temporary directory and then opened again in
        // a second data module with the same regional settings, so the values checked are those
        // that went through the file.
        g.dm.SaveDeliverable(path);

        TVantrelDM back(RegionalSettings(pattern, '.', 2016));
        back.OpenDeliverable(path);
        QCOMPARE(back.kbmVANTREL.RecordCount(), 4);
        int found = 0;
        for (int r = 0; r < back.kbmVANTREL.RecordCount(); ++r) {
            if (back.kbmVANTREL.asStringAt(r, fiGlobal_ID) != "NEW1")
                continue;
            ++found;
            QCOMPARE(back.kbmVANTREL.asStringAt(r, fiField_Pt_Name), QByteArray("MW-5"));
            QCOMPARE(back.kbmVANTREL.asStringAt(r, fiStatus), QByteArray("ACT"));
            // Compared as a Julian day, so the check does not depend on how the date is displayed.
            QCOMPARE(QDate::fromJulianDay(back.kbmVANTREL.fieldAt(r, fiGW_Meas_Date).julianDay), expected);
            // ".5" reads back as ".50", "12.345" as "12.35" and "3" as "3.00". The lower-case
            // "act" and "n" come back as "ACT" and "N".
            QCOMPARE(back.kbmVANTREL.displayTextAt(r, fiDTFProd), QByteArray(".50"));
            QCOMPARE(back.kbmVANTREL.displayTextAt(r, fiDTW), QByteArray("12.35"));
            QCOMPARE(back.kbmVANTREL.displayTextAt(r, fiRiser_Ht), QByteArray("3.00"));
            QVERIFY(back.kbmVANTREL.isNullAt(r, fiTot_Depth));
            QCOMPARE(back.kbmVANTREL.asStringAt(r, fiSheen), QByteArray("N"));
            QCOMPARE(back.kbmVANTREL.asStringAt(r, fiGW_Meas_Desc), QByteArray("typed by hand"));
        }
        // Exactly one NEW1 record must come back: not lost, and not stored twice.
        QCOMPARE(found, 1);
    }

    void theRefusedDateIsOfferedAsTyped()
    {
        Grid g;
        g.start(QStringLiteral("insert"));
        g.keys(QStringLiteral("NEW1{Tab}MW-5{Tab}ACT{Tab}5-6-2022{Tab}"));
        // QTRY waits for the editor to open again after the refusal. It must hold the refused text
        // as it was typed, so the user can correct it.
        QTRY_VERIFY(g.openTextBox());
        QCOMPARE(g.openTextBox()->text(), QStringLiteral("5-6-2022"));
        // Corrected, it is taken and the record posts.
        g.keys(QStringLiteral("{Ctrl+A}5/6/2022{Tab}{Tab}{Tab}{Tab}{Tab}Y{Ctrl+Enter}"));
        // After Ctrl+A replaces the text and five Tabs reach Sheen, the corrected record posts.
        QCOMPARE(g.dm.kbmVANTREL.State(), TableState::Browse);
        QCOMPARE(g.text(QStringLiteral("NEW1"), QStringLiteral("GW_Meas_Date")), QStringLiteral("5/6/2022"));
    }

    void aPastedDateIsTaken()
    {
        Grid g;
        g.start(QStringLiteral("insert"));
        // After the third Tab the current cell is GW_Meas_Date. F2 opens its editor and Ctrl+V
        // pastes the clipboard text into it.
        g.keys(QStringLiteral("NEW1{Tab}MW-5{Tab}DRY{Tab}"));
        QApplication::clipboard()->setText(QStringLiteral("7/4/2023"));
        g.keys(QStringLiteral("{F2}{Ctrl+V}{Ctrl+Enter}"));
        QCOMPARE(g.dm.kbmVANTREL.State(), TableState::Browse);
        QCOMPARE(g.text(QStringLiteral("NEW1"), QStringLiteral("GW_Meas_Date")), QStringLiteral("7/4/2023"));
    }

    void theCalendarOpensAtTheCellsDateOrToday()
    {
        // One Grid serves both cases. The Esc at the end of each pass cancels the record, so the
        // next pass starts from Browse.
        Grid g;
        const QDate today = QDate::currentDate();
        const struct {
            const char* start;
            int year;
            int month;
            QDate picked;
        } cases[] = {
            {"insert", today.year(), today.month(), QDate(today.year(), today.month(), 15)},
            {"current:MW-02:GW_Meas_Date", 2016, 4, QDate(2016, 4, 20)},
        };
        for (const auto& c : cases) {
            g.start(QString::fromLatin1(c.start));
            // start may leave any column current (Insert leaves Global_ID current), so the date
            // cell of the same row is made current.
            const QModelIndex date = g.model()->index(g.view()->currentIndex().row(), columnOf(fiGW_Meas_Date));
            g.view()->setCurrentIndex(date);
            g.keys(QStringLiteral("{F2}"));
            auto* editor = qobject_cast<TDateEditor*>(g.view()->indexWidget(date));
            QVERIFY(editor);
            // Alt+Down on the date editor opens its calendar.
            QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
            QCalendarWidget* calendar = editor->calendar();
            QVERIFY(calendar);
            QCOMPARE(calendar->yearShown(), c.year);
            QCOMPARE(calendar->monthShown(), c.month);
            // Emitting clicked stands for a day picked with the mouse. The editor must then show
            // the day in the data module's own date format.
            emit calendar->clicked(c.picked);
            QCOMPARE(editor->text(), QString::fromLatin1(g.dm.kbmVANTREL.regional().formatDate(c.picked)));
            g.keys(QStringLiteral("{Enter}"));
            QCOMPARE(g.dm.kbmVANTRELGW_Meas_Date.AsDate(), c.picked);
            // After Enter has confirmed the date, one Escape cancels the record, as the escape
            // cases expect.
            g.keys(QStringLiteral("{Esc}"));
        }
    }

    // Tab in the new item row goes cell by cell, as in any row.
    void theNewItemRowTabsCellByCell_data()
    {
        typingColumns();
        QTest::newRow("Tab leaves the first cell")
            << true << "click:new:Global_ID" << "NEWG{Tab}MW-7{Tab}" << "pending|Global_ID=NEWG;Field_Pt_Name=MW-7"
            << "pending|Status" << "" << "insert";
        QTest::newRow("typing after later Tabs stays in its cell")
            << true << "click:new:Global_ID" << "NEWG{Tab}MW-7{Tab}DRY{Tab}1/2/2020{Tab}3.5{Tab}"
            << "pending|Global_ID=NEWG;Field_Pt_Name=MW-7;Status=DRY;GW_Meas_Date=1/2/2020;DTFProd=3.50"
            << "pending|DTW" << "" << "insert";
        QTest::newRow("Shift+Tab goes back")
            << true << "click:new:Field_Pt_Name" << "MW-7{Backtab}NEWG{Enter}"
            << "pending|Global_ID=NEWG;Field_Pt_Name=MW-7" << "pending|Global_ID" << "" << "insert";
        // A click on Status starts typing there and leaves Global_ID empty. The lower-case "dry"
        // is stored as DRY.
        QTest::newRow("a click on a later cell starts there")
            << true << "click:new:Status" << "dry{Tab}" << "pending|Status=DRY;Global_ID=" << "pending|GW_Meas_Date"
            << "" << "insert";
        // After the post the record is found by its Global_ID NEWG, and the table is back in
        // Browse.
        QTest::newRow("Ctrl+Enter posts and the row is new again")
            << true << "click:new:Global_ID" << "NEWG{Tab}MW-7{Tab}DRY{Tab}1/2/2020{Ctrl+Enter}"
            << "NEWG|Field_Pt_Name=MW-7;GW_Meas_Date=1/2/2020" << "" << "" << "browse";
    }
    void theNewItemRowTabsCellByCell() { runTypingCase(); }

    void theNewItemRowEditorIsOneCellWide()
    {
        Grid g(QStringLiteral("M/d/yyyy"), true);
        g.start(QStringLiteral("click:new:Global_ID"));
        g.keys(QStringLiteral("N"));
        QWidget* editor = g.view()->indexWidget(g.view()->currentIndex());
        QVERIFY(editor);
        // The editor may be at most two pixels wider than the Global_ID column.
        QVERIFY(editor->width() <= g.view()->columnWidth(columnOf(fiGlobal_ID)) + 2);
        // After Post no editor is left open in the new item row.
        g.keys(QStringLiteral("{Tab}MW-7{Tab}DRY{Tab}1/2/2020{Ctrl+Enter}"));
        QCOMPARE(g.dm.kbmVANTREL.State(), TableState::Browse);
        // After the post row 0 is the new item row again, and no column in it keeps an index
        // widget.
        QCOMPARE(g.model()->rowKind(0), TWellGridModel::NewItemRow);
        for (int c = 0; c < g.model()->columnCount(); ++c)
            QVERIFY(!g.view()->indexWidget(g.model()->index(0, c)));
        QVERIFY(!g.view()->isEditing());
    }

    void theNewItemRowReadsFromTheFirstVisibleColumn()
    {
        Grid g(QStringLiteral("M/d/yyyy"), true);
        // Status dragged to the front.
        g.grid.header()->moveSection(g.grid.header()->visualIndex(columnOf(fiStatus)), 0);
        Grid::settle();
        const QImage image = g.view()->viewport()->grab().toImage();
        const int rowTop = g.view()->rowViewportPosition(0);
        const int rowBottom = rowTop + g.view()->rowHeight(0) - 2;
        // Text pixels begin inside the first visible column, near its left edge.
        int firstInk = -1;
        // The colour sampled near the left of row 0 serves as the background. Any pixel in the row
        // band that differs from it counts as ink.
        const QColor base = image.pixelColor(2, rowTop + 2);
        // Scans columns from the left and stops at the first one that has ink in the row band. The
        // inner break ends only the row scan; the outer condition on firstInk ends the column
        // scan.
        for (int x = 0; x < image.width() && firstInk < 0; ++x)
            for (int y = rowTop + 1; y < rowBottom; ++y)
                if (image.pixelColor(x, y) != base) {
                    firstInk = x;
                    break;
                }
        QVERIFY(firstInk >= 0);
        // Ink must begin within 20 pixels of the left edge, that is inside the first visible
        // column.
        QVERIFY2(firstInk < 20, qPrintable(QString::number(firstInk)));
        // The whole caption fits: ink continues past the first column.
        bool inkBeyond = false;
        // logicalIndex(1) is the column now at visual position 1. Ink 2 to 60 pixels into it shows
        // that the caption runs on past the first column.
        const int secondColumn = g.view()->columnViewportPosition(g.grid.header()->logicalIndex(1));
        for (int y = rowTop + 1; y < rowBottom && !inkBeyond; ++y)
            for (int x = secondColumn + 2; x < secondColumn + 60 && !inkBeyond; ++x)
                inkBeyond = image.pixelColor(x, y) != base;
        QVERIFY(inkBeyond);
    }

    // A printable key on a cell without an editor replaces its text; F2,
    // Enter and a double click keep it with the caret at the end.
    void keysReplaceOrKeepTheText_data()
    {
        typingColumns();
        QTest::newRow("Tab into the next cell then type") << false << "click:MW-01:Global_ID" << "{Tab}XX{Enter}"
                                                          << "pending|Field_Pt_Name=XX" << "" << "" << "edit";
        // Tab from GW_Meas_Desc, the last column, moves to the next row's Global_ID. XX replaces
        // MW-02 there, so the row is found as XX with its Field_Pt_Name MW-102.
        QTest::newRow("Tab into the next row then type")
            << false << "click:MW-01:GW_Meas_Desc" << "{Tab}XX{Enter}" << "XX|Field_Pt_Name=MW-102" << "" << ""
            << "edit";
        // Q is typed into MW-01's Global_ID and confirmed by Tab. XX then replaces the next cell,
        // and a last Tab leaves Status current.
        QTest::newRow("Tab from an editor then type") << false << "click:MW-01:Global_ID" << "Q{Tab}XX{Tab}"
                                                      << "pending|Global_ID=Q;Field_Pt_Name=XX" << "pending|Status"
                                                      << "" << "edit";
        QTest::newRow("arrow down then type") << false << "click:MW-01:DTW" << "{Down}7{Enter}" << "MW-02|DTW=7.00"
                                              << "" << "" << "edit";
        // F2 keeps MW-01 and places the caret at its end, so X gives MW-01X.
        QTest::newRow("F2 keeps the text") << false << "click:MW-01:Global_ID" << "{F2}X{Enter}"
                                           << "pending|Global_ID=MW-01X" << "" << "" << "edit";
        QTest::newRow("Enter keeps the text") << false << "click:MW-01:Global_ID" << "{Enter}X{Enter}"
                                              << "pending|Global_ID=MW-01X" << "" << "" << "edit";
        QTest::newRow("Ctrl+A selects all in the editor") << false << "click:MW-01:Global_ID" << "{F2}{Ctrl+A}Z{Enter}"
                                                          << "pending|Global_ID=Z" << "" << "" << "edit";
        QTest::newRow("Ctrl+A in a depth cell") << false << "click:MW-01:DTW" << "{F2}{Ctrl+A}4{Enter}"
                                                << "MW-01|DTW=4.00" << "" << "" << "edit";
        // {Wait} lets more than a double-click interval pass after the click on the current cell,
        // so X is typed after a single click only.
        QTest::newRow("a click on the current cell keeps the text")
            << false << "click2:MW-01:Global_ID" << "{Wait}X{Enter}" << "pending|Global_ID=MW-01X" << "" << ""
            << "edit";
        QTest::newRow("double click keeps the text") << false << "dclick:MW-01:GW_Meas_Desc" << "abc{Enter}"
                                                     << "pending|GW_Meas_Desc=abc" << "" << "" << "edit";
        // The pick list value MW-101 is kept, and 9 is added at its end: MW-1019.
        QTest::newRow("double click appends in a pick list") << false << "dclick:MW-01:Field_Pt_Name" << "9{Enter}"
                                                             << "MW-01|Field_Pt_Name=MW-1019" << "" << "" << "edit";
    }
    void keysReplaceOrKeepTheText() { runTypingCase(); }

    void insertWithTheLastGlobalIdTypedOver()
    {
        Grid g;
        // The reader answers true to every bool setting. With that answer the tests expect Insert
        // to fill Global_ID with the last value.
        struct LastValue : ISettingsReader {
            bool ReadBool(const QString&, bool) override { return true; }
        } lastValue;
        g.dm.setSettingsReader(&lastValue);
        for (const char* id : {"ZZ9", "ZZ8"}) {
            g.start(QStringLiteral("insert"));
            // With the three starting records the value filled in is MW-03. After ZZ9 has been
            // posted it is ZZ9. The ID typed then replaces it.
            QCOMPARE(g.dm.kbmVANTRELGlobal_ID.AsString(), QByteArray(g.dm.kbmVANTREL.RecordCount() == 3 ? "MW-03" : "ZZ9"));
            g.keys(QString::fromLatin1(id) + QStringLiteral("{Tab}MW-5{Tab}DRY{Tab}1/2/2020{Ctrl+Enter}"));
            QCOMPARE(g.dm.kbmVANTREL.State(), TableState::Browse);
            QCOMPARE(g.text(QString::fromLatin1(id), QStringLiteral("Field_Pt_Name")), QStringLiteral("MW-5"));
        }
        // The reader is removed before lastValue, a local, goes out of scope.
        g.dm.setSettingsReader(nullptr);
    }

    // After a refused post the failing field's cell is current.
    void aRefusalFocusesItsField_data()
    {
        typingColumns();
        // Status and the date are both left empty, but the message names Status and Status becomes
        // current.
        QTest::newRow("required Status") << false << "insert" << "NEW1{Tab}MW-5{Tab}{Tab}{Tab}{Ctrl+Enter}"
                                         << "pending|Global_ID=NEW1" << "pending|Status"
                                         << "Field 'Status' must have a value." << "insert";
        // Up leaves the inserted row, and that post is refused for the empty date.
        QTest::newRow("required date on leaving the row")
            << false << "insert" << "NEW1{Tab}MW-5{Tab}DRY{Tab}{Tab}{Tab}{Up}"
            << "pending|Status=DRY" << "pending|GW_Meas_Date" << "Field 'GW_Meas_Date' must have a value." << "insert";
        // MW-01 has a blank Sheen, so setting its Status to ACT makes the post fail the Sheen
        // rule, and Sheen becomes current.
        QTest::newRow("Sheen rule") << false << "click:MW-01:Status" << "ACT{Tab}{Ctrl+Enter}"
                                    << "pending|Status=ACT" << "pending|Sheen"
                                    << "Sheen cannot be blank if Status = 'ACT'." << "edit";
        // The text "deep" is refused as soon as Tab leaves the cell. DTW keeps 1.25 and stays
        // current.
        QTest::newRow("a bad depth") << false << "click:MW-01:DTW" << "deep{Tab}" << "pending|DTW=1.25"
                                     << "pending|DTW" << "'deep' is not a valid floating point value for field 'DTW'"
                                     << "edit";
        // After the refusal, dry lands in Status as DRY, and Tab then moves on to the date.
        QTest::newRow("typing after the refusal goes to the field")
            << false << "insert" << "NEW1{Tab}MW-5{Tab}{Tab}{Tab}{Ctrl+Enter}dry{Tab}"
            << "pending|Status=DRY;DTFProd=" << "pending|GW_Meas_Date" << "Field 'Status' must have a value."
            << "insert";
    }
    void aRefusalFocusesItsField() { runTypingCase(); }

    // Status and Sheen take only codes of their lists.
    void codeListsTakeTheirMatch_data()
    {
        typingColumns();
        // "dr" matches DRY alone. "no" matches NOACC alone, and Enter keeps Status current.
        QTest::newRow("a prefix of one code, Tab") << false << "click:MW-01:Status" << "dr{Tab}"
                                                   << "pending|Status=DRY" << "pending|GW_Meas_Date" << "" << "edit";
        QTest::newRow("a prefix of one code, Enter") << false << "click:MW-01:Status" << "no{Enter}"
                                                     << "pending|Status=NOACC" << "pending|Status" << "" << "edit";
        // Down twice moves the highlight in the list narrowed by d to DRY, and Tab takes it.
        QTest::newRow("a highlighted match") << false << "click:MW-01:Status" << "d{Down}{Down}{Tab}"
                                             << "pending|Status=DRY" << "pending|GW_Meas_Date" << "" << "edit";
        // d matches more than one code, so MW-01 keeps its DRY.
        QTest::newRow("a prefix of several keeps the value") << false << "click:MW-01:Status" << "d{Tab}"
                                                             << "pending|Status=DRY" << "" << "" << "edit";
        // x matches no code, so MW-02 keeps ACT.
        QTest::newRow("no match keeps the value") << false << "click:MW-02:Status" << "x{Tab}"
                                                  << "pending|Status=ACT" << "pending|GW_Meas_Date" << "" << "edit";
        QTest::newRow("Sheen in lower case") << false << "click:MW-02:Sheen" << "y{Tab}" << "pending|Sheen=Y"
                                             << "pending|GW_Meas_Desc" << "" << "edit";
    }
    void codeListsTakeTheirMatch() { runTypingCase(); }

    void theNarrowedListShowsItsRowsWhole()
    {
        Grid g;
        const struct {
            const char* typed;
            int rows;
        } cases[] = {{"dr", 1}, {"d", 2}, {"a", 2}};
        // One Grid serves all three cases. The three Escapes at the end close the list, close the
        // editor and cancel the edit, so each pass starts again from Browse.
        for (const auto& c : cases) {
            g.start(QStringLiteral("click:MW-01:Status"));
            g.keys(QString::fromLatin1(c.typed));
            auto* combo = qobject_cast<QComboBox*>(g.view()->indexWidget(g.view()->currentIndex()));
            QVERIFY(combo && combo->completer());
            auto* popup = qobject_cast<QTableView*>(combo->completer()->popup());
            QVERIFY(popup);
            QTRY_VERIFY(popup->isVisible());
            QCOMPARE(popup->model()->rowCount(), c.rows);
            // The viewport must be tall enough for every row at the height of the first row, with
            // neither scroll bar shown.
            const int needed = popup->rowHeight(0) * c.rows;
            QVERIFY2(popup->viewport()->height() >= needed,
                     qPrintable(QStringLiteral("%1 < %2").arg(popup->viewport()->height()).arg(needed)));
            QVERIFY(!popup->verticalScrollBar()->isVisible());
            QVERIFY(!popup->horizontalScrollBar()->isVisible());
            g.keys(QStringLiteral("{Esc}{Esc}{Esc}"));
        }
    }

    // Escape closes an open editor first; only a second one cancels the row.
    void escapeClosesTheEditorFirst_data()
    {
        typingColumns();
        // One Escape closes the editor and drops the 9, but the record stays in Edit. The second
        // Escape cancels the edit and returns the table to Browse.
        QTest::newRow("one Escape in an editor") << false << "click:MW-01:DTW" << "9{Esc}" << "pending|DTW=1.25"
                                                 << "MW-01|DTW" << "" << "edit";
        QTest::newRow("two Escapes cancel the edit") << false << "click:MW-01:DTW" << "9{Esc}{Esc}" << "MW-01|DTW=1.25"
                                                     << "MW-01|DTW" << "" << "browse";
        // Once Enter has confirmed 9, a single Escape cancels the record and brings back 1.25.
        QTest::newRow("a confirmed value, then two Escapes") << false << "click:MW-01:DTW" << "9{Enter}{Esc}"
                                                             << "MW-01|DTW=1.25" << "MW-01|DTW" << "" << "browse";
        // Escape closes only the Field_Pt_Name editor: NEW1 is kept, MW-5 is dropped, and the
        // record is still being inserted.
        QTest::newRow("new record keeps its values after one Escape")
            << false << "insert" << "NEW1{Tab}MW-5{Esc}" << "pending|Global_ID=NEW1;Field_Pt_Name=" << "" << ""
            << "insert";
    }
    void escapeClosesTheEditorFirst() { runTypingCase(); }

    // Insert, Ctrl+Delete and Ctrl+Enter.
    void recordKeys_data()
    {
        typingColumns();
        // Insert from MW-02's DTW cell makes the inserted row's Global_ID cell current.
        QTest::newRow("Insert starts a record in its first cell")
            << false << "click:MW-02:DTW" << "{Ins}" << "" << "pending|Global_ID" << "" << "insert";
        QTest::newRow("Ctrl+Enter posts from an open editor") << false << "click:MW-01:DTW" << "3{Ctrl+Enter}"
                                                             << "MW-01|DTW=3.00" << "MW-01|DTW" << "" << "browse";
        // With the new item row shown, Insert moves to row 0, and the typed NEW1 goes there.
        QTest::newRow("Insert in the new item row")
            << true << "click:MW-02:DTW" << "{Ins}NEW1{Enter}" << "pending|Global_ID=NEW1" << "new|Global_ID" << ""
            << "insert";
    }
    void recordKeys() { runTypingCase(); }

    void ctrlDeleteAsksThenDeletes()
    {
        Grid g;
        g.start(QStringLiteral("click:MW-02:DTW"));
        // Each answer is queued before the key that asks for it. Cancel leaves all three records.
        g.boxes.answers.enqueue(IUserDialogs::Answer::Cancel);
        g.keys(QStringLiteral("{Ctrl+Del}"));
        QCOMPARE(g.boxes.kinds(), QStringList{QStringLiteral("okcancel")});
        QCOMPARE(g.boxes.lastText(QStringLiteral("okcancel")), QStringLiteral("Delete record?"));
        QCOMPARE(g.dm.kbmVANTREL.RecordCount(), 3);
        g.boxes.answers.enqueue(IUserDialogs::Answer::Yes);
        // Yes deletes MW-02, which the row lookup then no longer finds.
        g.keys(QStringLiteral("{Ctrl+Del}"));
        QCOMPARE(g.dm.kbmVANTREL.RecordCount(), 2);
        QCOMPARE(g.rowOf(QStringLiteral("MW-02")), -1);
        // Several rows selected: the question for all.
        g.click(g.cellOf(QStringLiteral("MW-01"), QStringLiteral("DTW")));
        // A Shift+click on MW-03 selects the range from MW-01. One question covers both rows, and
        // Yes removes the two that remain.
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          g.view()->visualRect(g.cellOf(QStringLiteral("MW-03"), QStringLiteral("DTW"))).center());
        g.boxes.answers.enqueue(IUserDialogs::Answer::Yes);
        g.keys(QStringLiteral("{Ctrl+Del}"));
        QCOMPARE(g.boxes.lastText(QStringLiteral("okcancel")), QStringLiteral("Delete all selected records?"));
        QCOMPARE(g.dm.kbmVANTREL.RecordCount(), 0);
        // Inside an editor Ctrl+Delete edits the text only.
        g.add("MW-04", "P1", "DRY", QDate(2016, 4, 5), "", "");
        Grid::settle();
        g.start(QStringLiteral("current:MW-04:Global_ID"));
        g.keys(QStringLiteral("{F2}"));
        // Home puts the caret at the start of the text, so Ctrl+Delete removes text in the editor.
        QTest::keyClick(g.openTextBox(), Qt::Key_Home);
        g.keys(QStringLiteral("{Ctrl+Del}{Enter}"));
        QCOMPARE(g.dm.kbmVANTREL.RecordCount(), 1);
        // Three questions in all, one for each earlier Ctrl+Delete. The one typed in the editor
        // asked nothing and deleted no record.
        QCOMPARE(g.boxes.kinds().count(QStringLiteral("okcancel")), 3);
    }

    // What the grid shows of its state.
    void theRowIndicatorShowsTheRowsState()
    {
        Grid g(QStringLiteral("M/d/yyyy"), true);
        TRowIndicator* indicator = g.view()->rowIndicator();
        const struct {
            const char* start;
            const char* keys;
            const char* row;
            TRowIndicator::Mark mark;
        } cases[] = {
            {"click:MW-02:DTW", "", "MW-02", TRowIndicator::CurrentMark},
            {"click:MW-02:DTW", "7", "MW-02", TRowIndicator::EditMark},
            {"click:MW-02:DTW", "7{Esc}{Esc}", "MW-02", TRowIndicator::CurrentMark},
            {"click:new:Global_ID", "N", "new", TRowIndicator::InsertMark},
            {"click:MW-03:DTW", "{Esc}", "new", TRowIndicator::NoMark},
        };
        // The cases run one after another on the same grid. A click makes MW-02 current, the 7
        // typed marks it as edited, and two Escapes take it back to current. Typing in the new row
        // gives the insert mark, and the Escape after a click on MW-03 leaves the new row without
        // a mark.
        for (const auto& c : cases) {
            g.start(QString::fromLatin1(c.start));
            g.keys(QString::fromLatin1(c.keys));
            QCOMPARE(indicator->markOf(g.rowOf(QString::fromLatin1(c.row))), c.mark);
        }
        // MW-01 is never touched, so it must have no mark.
        QCOMPARE(indicator->markOf(g.rowOf(QStringLiteral("MW-01"))), TRowIndicator::NoMark);
    }

    void theCurrentCellIsFramedInItsRow()
    {
        Grid g;
        g.start(QStringLiteral("click:MW-02:DTW"));
        const QRect cell = g.view()->visualRect(g.view()->currentIndex());
        const QRect other = g.view()->visualRect(g.cellOf(QStringLiteral("MW-02"), QStringLiteral("Riser_Ht")));
        const QImage image = g.view()->viewport()->grab().toImage();
        const QColor frame = g.view()->palette().color(QPalette::HighlightedText);
        // The current cell's border is drawn; the neighbour in the same row is plain.
        QCOMPARE(image.pixelColor(cell.left() + 1, cell.center().y()), frame);
        QVERIFY(image.pixelColor(other.left() + 1, other.center().y()) != frame);
    }

    void headersShowTheSortAndGroupRowsTheirArrows()
    {
        Grid g;
        TGridHeaderView* header = g.grid.header();
        using Sorted = std::vector<std::pair<int, Qt::SortOrder>>;
        // The grid starts sorted ascending on Global_ID, Field_Pt_Name and GW_Meas_Date.
        QCOMPARE(header->sortColumns(), (Sorted{{columnOf(fiGlobal_ID), Qt::AscendingOrder},
                                                {columnOf(fiField_Pt_Name), Qt::AscendingOrder},
                                                {columnOf(fiGW_Meas_Date), Qt::AscendingOrder}}));
        // 10 pixels into the DTW section and halfway down the header. A click there replaces the
        // whole sort with DTW ascending, and a second click turns it to descending.
        const QPoint dtw(header->sectionViewportPosition(columnOf(fiDTW)) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, dtw);
        QCOMPARE(header->sortColumns(), (Sorted{{columnOf(fiDTW), Qt::AscendingOrder}}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, dtw);
        QCOMPARE(header->sortColumns(), (Sorted{{columnOf(fiDTW), Qt::DescendingOrder}}));
        g.grid.clearSorting();
        QVERIFY(header->sortColumns().empty());

        // Group rows carry an arrow that turns as they open.
        g.grid.groupByColumn(columnOf(fiStatus));
        const QModelIndex group = g.model()->index(0, 0);
        QVERIFY(!group.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(group.data(TWellGridModel::ExpandedRole).toBool(), false);
        const QImage closed = group.data(Qt::DecorationRole).value<QIcon>().pixmap(12, 12).toImage();
        g.view()->setCurrentIndex(group);
        // Enter on the group row expands it, and the 12×12 picture of its icon must change.
        g.keys(QStringLiteral("{Enter}"));
        const QModelIndex opened = g.model()->index(0, 0);
        QCOMPARE(opened.data(TWellGridModel::ExpandedRole).toBool(), true);
        QVERIFY(opened.data(Qt::DecorationRole).value<QIcon>().pixmap(12, 12).toImage() != closed);
    }

    void theColumnChooserShowsEveryCaptionWhole()
    {
        Grid g;
        bool checked = false;
        // The zero-delay timer runs inside the modal loop that showColumnChooser enters. The
        // lambda checks the dialog and then rejects it so the call returns.
        QTimer::singleShot(0, &g.grid, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* list = dialog->findChild<QListWidget*>();
            QVERIFY(list);
            // The short wait lets the list finish its layout before the scroll bars and item rects
            // are checked.
            QTest::qWait(20);
            QVERIFY(!list->horizontalScrollBar()->isVisible());
            QVERIFY(!list->verticalScrollBar()->isVisible());
            const QFontMetrics fm = list->fontMetrics();
            for (int i = 0; i < list->count(); ++i) {
                const QRect r = list->visualItemRect(list->item(i));
                QVERIFY(list->viewport()->rect().contains(r));
                // Each item rect must lie inside the viewport and be at least as wide as its
                // caption in the list's font.
                QVERIFY(r.width() >= fm.horizontalAdvance(list->item(i)->text()));
            }
            checked = true;
            dialog->reject();
        });
        g.grid.showColumnChooser();
        // checked is set only if every check in the lambda passed, because a failed QVERIFY
        // returns from the lambda early.
        QVERIFY(checked);
    }
};

QTEST_MAIN(TestGridTyping)
#include "test_grid_typing.moc"

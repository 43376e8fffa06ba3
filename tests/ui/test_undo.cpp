// Undo and redo in the window, driven by keys: each step of a table of key
// presses leaves the records, the dirty state, Save and the Undo and Redo
// buttons (enabled, tool tip) as listed.

#include "MainFormFixture.h"
#include "ui/EditCommands.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

// Each test drives the shown main window through real mouse clicks and key presses, then reads the
// table, the undo history and the Undo, Redo and Save buttons. init and cleanup give every test
// function a fresh fixture.
class TestUndo : public QObject, private MainFormFixture {
    Q_OBJECT

private:
    TWellGridView* view() { return grid()->cxGrid1DBTableView1; }
    TEditCommands& edit() { return *part<TEditCommands>(); }

    // Opens three records, A, B and C. Most tests start here, so the step tables refer to table
    // rows 0 to 2.
    void openRecords()
    {
        const QString file = writeDeliverable(QStringLiteral("undo.zip"), {"A", "B", "C"});
        openInShownWindow(file);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
    }
    void click(const QModelIndex& cell)
    {
        // Scrolling first makes visualRect return an on-screen rectangle, so the click lands
        // inside the cell.
        view()->scrollTo(cell);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(cell).center());
        settle();
    }
    // Types text into the cell and confirms it with Enter.
    void type(int tableRow, int field, const QString& text)
    {
        click(cellOf(tableRow, field));
        // Characters go one by one, as Latin-1 key codes, to whatever widget has focus after the
        // click, so the text must be Latin-1.
        for (QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            settle();
        }
        key(Qt::Key_Return, Qt::NoModifier);
    }
    void key(int k, Qt::KeyboardModifiers mods)
    {
        // The key goes to whichever widget has focus at that moment, so with an editor open it
        // reaches the editor rather than the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
        settle();
    }
    // The records' Global_ID and DTW, in table order: "A:7.00 B: C:".
    QString records()
    {
        QStringList out;
        const TWellTable& t = dm().kbmVANTREL;
        for (int row = 0; row < t.RecordCount(); ++row)
            out << QString::fromLatin1(t.displayTextAt(row, fiGlobal_ID) + ':' + t.displayTextAt(row, fiDTW));
        return out.join(QLatin1Char(' '));
    }

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    // Dirty must hold exactly when the history stands away from the opened or saved point. Undoing
    // to the opened state clears it, and after a Save, Ctrl+Z sets it and Ctrl+Y clears it again.
    // A currentTableRow of -1 skips the row and selection checks.
    void keysWalkTheHistory()
    {
        openRecords();
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const struct {
            const char* what;
            std::function<void()> act;
            QString records;
            bool dirty;
            QString undoTip; // empty: Undo disabled
            QString redoTip; // empty: Redo disabled
            int currentTableRow;
        } steps[] = {
            {"opened", [] {}, "A: B: C:", false, "", "", -1},
            {"type 7 into B's DTW, Enter, Ctrl+Z: posted, then taken back", [&] {
                 // Enter posts the typed value, and the Ctrl+Z right after takes it back, leaving
                 // only Redo.
                 type(1, fiDTW, QStringLiteral("7"));
                 key(Qt::Key_Z, ctrl);
             },
             "A: B: C:", false, "", "Redo Edit record B MW-1 (Ctrl+Y)", 1},
            {"Ctrl+Y", [&] { key(Qt::Key_Y, ctrl); }, "A: B:7.00 C:", true, "Undo Edit record B MW-1 (Ctrl+Z)", "", 1},
            {"Ctrl+Z", [&] { key(Qt::Key_Z, ctrl); }, "A: B: C:", false, "", "Redo Edit record B MW-1 (Ctrl+Y)", 1},
            {"Ctrl+Shift+Z", [&] { key(Qt::Key_Z, ctrl | Qt::ShiftModifier); }, "A: B:7.00 C:", true,
             "Undo Edit record B MW-1 (Ctrl+Z)", "", 1},
            {"Delete on C", [&] {
                 // The click makes C current before Delete, so the delete applies to C and not to
                 // the last current row.
                 click(cellOf(2, fiGlobal_ID));
                 // The answer is queued before the key, so it is waiting when the delete asks.
                 dialogs().answers.enqueue(IUserDialogs::Answer::Yes); // the delete question's OK
                 key(Qt::Key_Delete, Qt::NoModifier);
             },
             "A: B:7.00", true, "Undo Delete record C MW-1 (Ctrl+Z)", "", 1},
            {"Ctrl+Z brings C back and shows it", [&] { key(Qt::Key_Z, ctrl); }, "A: B:7.00 C:", true,
             "Undo Edit record B MW-1 (Ctrl+Z)", "Redo Delete record C MW-1 (Ctrl+Y)", 2},
            {"Ctrl+Z back to the opened state", [&] { key(Qt::Key_Z, ctrl); }, "A: B: C:", false, "",
             "Redo Edit record B MW-1 (Ctrl+Y)", 1},
            {"a new edit drops the redo", [&] { type(0, fiDTW, QStringLiteral("5")); key(Qt::Key_Down, Qt::NoModifier); },
             "A:5.00 B: C:", true, "Undo Edit record A MW-1 (Ctrl+Z)", "", 1},
            {"Ctrl+Z from the next row shows A alone", [&] { key(Qt::Key_Z, ctrl); }, "A: B: C:", false, "",
             "Redo Edit record A MW-1 (Ctrl+Y)", 0},
            {"Down, Ctrl+Shift+Z shows A alone", [&] {
                 // Down moves to B, yet the redo returns the current row to A, the record it
                 // changes. Shift held with Ctrl must not add B to the selection.
                 key(Qt::Key_Down, Qt::NoModifier);
                 key(Qt::Key_Z, ctrl | Qt::ShiftModifier);
             },
             "A:5.00 B: C:", true, "Undo Edit record A MW-1 (Ctrl+Z)", "", 0},
            {"back to B", [&] { key(Qt::Key_Down, Qt::NoModifier); }, "A:5.00 B: C:", true,
             "Undo Edit record A MW-1 (Ctrl+Z)", "", 1},
            {"Save", [&] { key(Qt::Key_S, ctrl); }, "A:5.00 B: C:", false, "Undo Edit record A MW-1 (Ctrl+Z)", "", 1},
            {"Ctrl+Z after the save", [&] { key(Qt::Key_Z, ctrl); }, "A: B: C:", true, "",
             "Redo Edit record A MW-1 (Ctrl+Y)", 0},
            {"Ctrl+Y back to the saved state", [&] { key(Qt::Key_Y, ctrl); }, "A:5.00 B: C:", false,
             "Undo Edit record A MW-1 (Ctrl+Z)", "", 0},
        };
        for (const auto& s : steps) {
            s.act();
            const QByteArray what(s.what);
            // The message carries the actual records, so a failing step shows what the table held.
            QVERIFY2(records() == s.records, what + ": " + records().toUtf8());
            QVERIFY2(dm().IsDirty() == s.dirty, what);
            // Save is enabled exactly when the document is dirty, so one expected flag covers
            // both.
            QVERIFY2(commands().FileSaveLargeButton->isEnabled() == s.dirty, what);
            // Tool tips are compared only for enabled buttons.
            QVERIFY2(edit().EditUndoLargeButton->isEnabled() == !s.undoTip.isEmpty(), what);
            QVERIFY2(edit().EditRedoLargeButton->isEnabled() == !s.redoTip.isEmpty(), what);
            if (!s.undoTip.isEmpty())
                QVERIFY2(edit().EditUndoLargeButton->toolTip() == s.undoTip,
                         what + ": " + edit().EditUndoLargeButton->toolTip().toUtf8());
            if (!s.redoTip.isEmpty())
                QVERIFY2(edit().EditRedoLargeButton->toolTip() == s.redoTip,
                         what + ": " + edit().EditRedoLargeButton->toolTip().toUtf8());
            if (s.currentTableRow >= 0) {
                // The view's current row is mapped to the table's row number, which is what the
                // steps list.
                const int shown = grid()->model()->tableRowOf(view()->currentIndex().row());
                QVERIFY2(shown == s.currentTableRow, what + ": row " + QByteArray::number(shown));
                // Only the shown record is selected: the shortcut's Ctrl or
                // Shift must not add rows to a selection a delete would take.
                const QModelIndexList selected = view()->selectionModel()->selectedRows();
                QVERIFY2(selected.size() == 1 && selected.first().row() == view()->currentIndex().row(),
                         what + ": " + QByteArray::number(selected.size()) + " rows selected");
            }
        }
    }

    // The pick lists after each step hold every Global_ID and Field_Pt_Name
    // of the table: values an undo or a redo puts back are confirmed as
    // typed ones are (on top), values it takes away stay as a typed value
    // stays after a delete.
    void pickListsHoldWhatUndoAndRedoPutBack()
    {
        // Tab-separated records, one per CRLF line, with Global_ID and Field_Pt_Name first.
        const QString file = writeDeliverableText(QStringLiteral("picks.zip"),
                                                  "A\tMW-1\tDRY\t4/5/2016\r\nB\tMW-2\tDRY\t4/6/2016\r\n"
                                                  "C\tMW-3\tDRY\t4/7/2016\r\n");
        openInShownWindow(file);
        auto* grid = form().findChild<TWellGrid*>();
        QVERIFY(grid);
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const struct {
            const char* what;
            std::function<void()> act;
            QString ids;
            QString names;
        } steps[] = {
            {"opened", [] {}, "A,B,C", "MW-1,MW-2,MW-3"},
            {"MW-7 typed into B, Ctrl+Enter", [&] {
                 // MW-7 replaces MW-2 in B. MW-7 goes on top and MW-2 stays below it, just as a
                 // typed-over value stays.
                 type(1, fiField_Pt_Name, QStringLiteral("MW-7"));
                 key(Qt::Key_Return, ctrl); // posts the row
             },
             "A,B,C", "MW-7,MW-1,MW-2,MW-3"},
            {"Ctrl+Z puts MW-2 back", [&] { key(Qt::Key_Z, ctrl); }, "A,B,C", "MW-2,MW-7,MW-1,MW-3"},
            {"Ctrl+Y does MW-7 again", [&] { key(Qt::Key_Y, ctrl); }, "A,B,C", "MW-7,MW-2,MW-1,MW-3"},
            {"Delete on C", [&] {
                 click(cellOf(2, fiGlobal_ID));
                 dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
                 key(Qt::Key_Delete, Qt::NoModifier);
             },
             "A,B,C", "MW-7,MW-2,MW-1,MW-3"},
            {"a paste refills the lists from the table", [&] {
                 // After the paste the lists are rebuilt from the values in the table. MW-2 and
                 // MW-3, no longer held by any record, drop out, and C is gone from the IDs.
                 click(cellOf(0, fiGlobal_ID));
                 QApplication::clipboard()->setText(QStringLiteral("D\tMW-4\tDRY\t5/1/2016\r\n"));
                 key(Qt::Key_V, ctrl);
             },
             "A,B,D", "MW-1,MW-4,MW-7"},
            {"Ctrl+Z takes D away: the lists keep it", [&] { key(Qt::Key_Z, ctrl); }, "A,B,D", "MW-1,MW-4,MW-7"},
            {"Ctrl+Z brings C back into the lists", [&] { key(Qt::Key_Z, ctrl); }, "C,A,B,D", "MW-3,MW-1,MW-4,MW-7"},
            {"Ctrl+Y deletes C again", [&] { key(Qt::Key_Y, ctrl); }, "C,A,B,D", "MW-3,MW-1,MW-4,MW-7"},
            {"Ctrl+Y adds D again", [&] { key(Qt::Key_Y, ctrl); }, "D,C,A,B", "MW-4,MW-3,MW-1,MW-7"},
        };
        for (const auto& s : steps) {
            s.act();
            const QByteArray what(s.what);
            // Items are joined with commas in list order, so the expected strings also check which
            // value is on top.
            const QString ids = grid->globalIdPickList().items().join(QLatin1Char(','));
            const QString names = grid->fieldPtNamePickList().items().join(QLatin1Char(','));
            QVERIFY2(ids == s.ids, what + ": " + ids.toUtf8());
            QVERIFY2(names == s.names, what + ": " + names.toUtf8());
        }
    }

    // A pending row that cannot be posted blocks Ctrl+Z. The refusal is shown, the row stays in
    // edit, and A's posted edit remains the next undo.
    void aRefusedPendingRecordIsNotUndone()
    {
        openRecords();
        type(0, fiDTW, QStringLiteral("5"));
        key(Qt::Key_Down, Qt::NoModifier);
        // B typed into: Status act without a Sheen cannot be posted.
        type(1, fiStatus, QStringLiteral("act"));
        // Table state Edit shows that B is pending, not posted.
        QCOMPARE(dm().kbmVANTREL.State(), TableState::Edit);
        // The code list's editor keeps Ctrl+Z for its text; Esc closes it,
        // the row stays pending.
        key(Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(!view()->isEditing());
        // The typed "act" reads back in upper case.
        QCOMPARE(dm().kbmVANTRELStatus.AsString(), QByteArray("ACT"));
        // The grid shows the refusal in its error box.
        const qsizetype boxes = dialogs().shown.size();
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dialogs().shown.size(), boxes + 1);
        QCOMPARE(dialogs().shown.last().kind, QStringLiteral("error"));
        QCOMPARE(dialogs().shown.last().text, QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
        QCOMPARE(dm().kbmVANTREL.State(), TableState::Edit);
        QCOMPARE(records(), QStringLiteral("A:5.00 B: C:"));
        // The history is unchanged: A's edit can still be undone, and nothing moved to redo.
        QVERIFY(dm().undoHistory.canUndo());
        QVERIFY(!dm().undoHistory.canRedo());
    }

    void anOpenEditorKeepsCtrlZForItsText()
    {
        openRecords();
        type(0, fiDTW, QStringLiteral("5"));
        key(Qt::Key_Down, Qt::NoModifier);
        click(cellOf(1, fiDTW));
        // One key opens the cell's editor with 9 in it.
        QTest::keyClick(QApplication::focusWidget(), '9');
        QVERIFY(view()->isEditing());
        key(Qt::Key_Z, Qt::ControlModifier);
        // The document's history is untouched: A's edit is still there to undo.
        QVERIFY(view()->isEditing());
        QVERIFY(!dm().undoHistory.canRedo());
        QCOMPARE(dm().undoHistory.undoName(), QByteArray("Edit record A MW-1"));
    }

    void openAndNewClearTheHistory()
    {
        openRecords();
        type(0, fiDTW, QStringLiteral("5"));
        key(Qt::Key_Down, Qt::NoModifier);
        QVERIFY(edit().EditUndoLargeButton->isEnabled());
        // The No is queued before New is triggered, so any question New asks about the edited
        // document finds its answer waiting.
        dialogs().answers.enqueue(IUserDialogs::Answer::No);
        commands().FileNewLargeButton->trigger();
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
        QVERIFY(!edit().EditUndoLargeButton->isEnabled());
        QVERIFY(!edit().EditRedoLargeButton->isEnabled());
        // With no command left to undo, the tip falls back to the bare Undo with its shortcut.
        QCOMPARE(edit().EditUndoLargeButton->toolTip(), QStringLiteral("Undo (Ctrl+Z)"));
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"

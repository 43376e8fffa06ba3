/*
 * Exercises the data module's undo history against a three-record document opened from text. Each
 * test edits, appends or deletes through the well table, then checks the records, the dirty flag
 * and the names of the next undo and redo steps; undo and redo are called on the module, while the
 * history is read directly. Saving moves the place the history counts as clean, opening and
 * resetting clear it, and grouping scopes, the table's signals and the bytes a step holds are
 * checked as well.
 */
#include "records/RecordStore.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// Tab-separated records with CRLF line ends; only B fills a later column, which dump shows as DTW
// 1.50.
const QByteArray kLoaded = "A\tMW-1\tDRY\t4/5/2016\r\nB\tMW-2\tDRY\t4/6/2016\t\t1.5\r\nC\tMW-3\tACT\t4/7/2016\r\n";

class UndoTest : public ::testing::Test {
public:
    // dm is declared before t and h, so both references bind to members of an already built
    // module.
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    TWellTable& t = dm.kbmVANTREL;
    TUndoHistory& h = dm.undoHistory;
    // Gives save a scratch file that goes away with the fixture.
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Opening leaves the document clean and the history empty, which every sequence starts
        // from.
        dm.OpenDeliverableText(QStringLiteral("loaded.zip"), kLoaded);
        ASSERT_EQ(t.RecordCount(), 3);
        ASSERT_FALSE(dm.IsDirty());
    }

    // The records as "ID name status date DTW sheen" lines, in table order.
    QByteArray dump() const
    {
        QByteArray out;
        for (int row = 0; row < t.RecordCount(); ++row) {
            for (int f : {int(fiGlobal_ID), int(fiField_Pt_Name), int(fiStatus), int(fiGW_Meas_Date), int(fiDTW),
                          int(fiSheen)}) {
                // A null field prints as a dash so that nulls stay distinct in the expected text.
                out += t.isNullAt(row, f) ? QByteArray("-") : t.displayTextAt(row, f);
                out += ' ';
            }
            // Removes the blank after the sixth field.
            out.chop(1);
            out += '\n';
        }
        return out;
    }
    // One posted edit, which the history names Edit record followed by the record's ID and its new
    // name.
    void editName(int row, const char* name)
    {
        t.MoveTo(row);
        t.Edit();
        dm.kbmVANTRELField_Pt_Name.SetAsString(name);
        t.Post();
    }
    // Fills every field a post needs; the history names the step Add record with the ID and name.
    void append(const char* id)
    {
        t.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString(id);
        dm.kbmVANTRELField_Pt_Name.SetAsString("NEW");
        dm.kbmVANTRELStatus.SetAsString("DRY");
        dm.kbmVANTRELGW_Meas_Date.SetAsString("1/2/2020");
        t.Post();
    }
    void save() { dm.SaveDeliverable(dir.filePath(QStringLiteral("saved.zip"))); }
};

const QByteArray kA = "A MW-1 DRY 4/5/2016 - -\n";
const QByteArray kB = "B MW-2 DRY 4/6/2016 1.50 -\n";
const QByteArray kC = "C MW-3 ACT 4/7/2016 - -\n";
const QByteArray kOriginal = kA + kB + kC;

struct Step {
    const char* what;
    std::function<void()> act;
    bool dirty;
    QByteArray records;
    QByteArray undoName; // next undo's name, "" for none
    QByteArray redoName;
};

// The action runs before SCOPED_TRACE, so the trace labels only the checks. canUndo and canRedo
// must agree with whether a name is reported.
void runSteps(UndoTest& test, const char* sequence, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        s.act();
        SCOPED_TRACE(std::string(sequence) + ": " + s.what);
        EXPECT_EQ(test.dm.IsDirty(), s.dirty);
        EXPECT_EQ(test.dump(), s.records);
        EXPECT_EQ(test.h.undoName(), s.undoName);
        EXPECT_EQ(test.h.redoName(), s.redoName);
        EXPECT_EQ(test.h.canUndo(), !s.undoName.isEmpty());
        EXPECT_EQ(test.h.canRedo(), !s.redoName.isEmpty());
    }
}
} // namespace

// Undoing back to the opened state makes the document clean again, and redoing makes it dirty.
TEST_F(UndoTest, EditUndoRedoFollowsTheOpenedState)
{
    const QByteArray edited = kA + "B X DRY 4/6/2016 1.50 -\n" + kC;
    runSteps(*this, "edit",
             {
                 {"opened", [] {}, false, kOriginal, "", ""},
                 {"edit B", [&] { editName(1, "X"); }, true, edited, "Edit record B X", ""},
                 {"undo", [&] { dm.Undo(); }, false, kOriginal, "", "Edit record B X"},
                 {"redo", [&] { dm.Redo(); }, true, edited, "Edit record B X", ""},
                 {"undo again", [&] { dm.Undo(); }, false, kOriginal, "", "Edit record B X"},
             });
}

// The save marks the state after deleting A as clean; undoing past it is dirty, and redoing back
// to it is clean again.
TEST_F(UndoTest, AddDeleteAndSaveSequences)
{
    const QByteArray added = kOriginal + "D NEW DRY 1/2/2020 - -\n";
    runSteps(*this, "add, delete, save",
             {
                 {"add D", [&] { append("D"); }, true, added, "Add record D NEW", ""},
                 {"delete A", [&] { t.MoveTo(0); t.Delete(); }, true, kB + kC + "D NEW DRY 1/2/2020 - -\n",
                  "Delete record A MW-1", ""},
                 {"save", [&] { save(); }, false, kB + kC + "D NEW DRY 1/2/2020 - -\n", "Delete record A MW-1", ""},
                 {"undo delete", [&] { dm.Undo(); }, true, added, "Add record D NEW", "Delete record A MW-1"},
                 {"undo add", [&] { dm.Undo(); }, true, kOriginal, "", "Add record D NEW"},
                 {"redo add", [&] { dm.Redo(); }, true, added, "Add record D NEW", "Delete record A MW-1"},
                 {"redo delete: the saved state", [&] { dm.Redo(); }, false, kB + kC + "D NEW DRY 1/2/2020 - -\n",
                  "Delete record A MW-1", ""},
             });
}

// A new edit after an undo drops the redo step and, with it, the saved state, so no state the
// history can reach is clean any more.
TEST_F(UndoTest, ANewChangeAfterUndoDropsTheRedoAndTheSavedPlace)
{
    runSteps(*this, "branch",
             {
                 {"edit A", [&] { editName(0, "Y"); }, true, "A Y DRY 4/5/2016 - -\n" + kB + kC, "Edit record A Y", ""},
                 {"save", [&] { save(); }, false, "A Y DRY 4/5/2016 - -\n" + kB + kC, "Edit record A Y", ""},
                 {"undo", [&] { dm.Undo(); }, true, kOriginal, "", "Edit record A Y"},
                 {"edit B", [&] { editName(1, "Z"); }, true, kA + "B Z DRY 4/6/2016 1.50 -\n" + kC, "Edit record B Z", ""},
                 // Back at the opened state, which is no longer the file.
                 {"undo", [&] { dm.Undo(); }, true, kOriginal, "", "Edit record B Z"},
             });
}

// After the save the table holds A to E in rows 0 to 4.
TEST_F(UndoTest, DeletingManyRowsIsOneStepAndComesBackInPlace)
{
    append("D");
    append("E");
    save();
    const QByteArray all = dump();
    // Unordered and with a duplicate: rows 0, 2 and 4 go, leaving B and D, and the step's name
    // counts three distinct records.
    t.DeleteRows({4, 0, 2, 2});
    EXPECT_EQ(dump(), kB + "D NEW DRY 1/2/2020 - -\n");
    EXPECT_EQ(h.undoName(), "Delete 3 records");
    EXPECT_TRUE(dm.IsDirty());
    dm.Undo();
    EXPECT_EQ(dump(), all);
    // Undo returns to the saved state, so the document is clean again.
    EXPECT_FALSE(dm.IsDirty());
    EXPECT_EQ(t.CurrentRow(), 0);
    dm.Redo();
    EXPECT_EQ(dump(), kB + "D NEW DRY 1/2/2020 - -\n");
    t.DeleteRows({0, 1});
    EXPECT_EQ(t.RecordCount(), 0);
    // The first undo takes back the two-row deletion, the second the three-row one, reaching the
    // saved state.
    dm.Undo();
    dm.Undo();
    EXPECT_EQ(dump(), all);
    EXPECT_FALSE(dm.IsDirty());
}

TEST_F(UndoTest, GatheredChangesAreOneStep)
{
    {
        // Everything stored while the scope lives becomes one step; setName replaces its name
        // before the scope closes it.
        TUndoStepScope scope(h, "Paste");
        append("D");
        append("E");
        editName(0, "P");
        scope.setName("Paste 3 records");
    }
    EXPECT_EQ(h.stepCount(), 1u);
    EXPECT_EQ(h.undoName(), "Paste 3 records");
    dm.Undo();
    EXPECT_EQ(dump(), kOriginal);
    EXPECT_FALSE(dm.IsDirty());
    dm.Redo();
    EXPECT_EQ(dump(), "A P DRY 4/5/2016 - -\n" + kB + kC + "D NEW DRY 1/2/2020 - -\nE NEW DRY 1/2/2020 - -\n");
    // A scope in which nothing is stored leaves no step.
    { TUndoStepScope empty(h, "Nothing"); }
    EXPECT_EQ(h.stepCount(), 1u);
    // Many edits in one step, also of one record twice, undo to the start.
    {
        // B is edited twice in this step; undo must bring back its value from before the scope,
        // not the middle one.
        TUndoStepScope scope(h, "Replace all");
        editName(1, "R1");
        editName(0, "R2");
        editName(1, "R3");
    }
    dm.Undo();
    EXPECT_EQ(dump(), "A P DRY 4/5/2016 - -\n" + kB + kC + "D NEW DRY 1/2/2020 - -\nE NEW DRY 1/2/2020 - -\n");
}

// Undo first deals with a record in Edit state: a changed one is posted and that post undone, a
// refused post passes its error out, and an unchanged one is dropped.
TEST_F(UndoTest, APendingRecordIsPostedOrRefusedFirst)
{
    // Changed: posted, and that post is what the undo takes back.
    t.MoveTo(0);
    t.Edit();
    dm.kbmVANTRELField_Pt_Name.SetAsString("TYPED");
    dm.Undo();
    EXPECT_EQ(t.State(), TableState::Browse);
    EXPECT_EQ(dump(), kOriginal);
    EXPECT_EQ(h.redoName(), "Edit record A TYPED");
    // Refused: the error comes back, nothing is undone, the record stays pending.
    editName(1, "Q");
    t.MoveTo(2);
    t.Edit();
    dm.kbmVANTRELStatus.SetAsString("act");
    try {
        // Lowercase act still trips the Sheen rule, so the post fails and nothing is undone.
        dm.Undo();
        FAIL() << "no refusal";
    } catch (const EVantrelError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
    }
    EXPECT_EQ(t.State(), TableState::Edit);
    EXPECT_EQ(h.undoName(), "Edit record B Q");
    // Cancelling leaves row 2 current, so the next Edit opens it unchanged.
    t.Cancel();
    // Unchanged: dropped.
    t.Edit();
    // The unchanged record is dropped, then the edit of B is undone.
    dm.Undo();
    EXPECT_EQ(dump(), kOriginal);
}

TEST_F(UndoTest, OpenAndNewClearTheHistory)
{
    editName(0, "X");
    ASSERT_TRUE(h.canUndo());
    // ResetTable clears the history and the dirty flag.
    dm.ResetTable(); // New
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(dm.IsDirty());
    append("D");
    dm.OpenDeliverableText(QStringLiteral("other.zip"), kLoaded);
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.canRedo());
    // Undo with nothing to undo throws rather than doing nothing.
    EXPECT_THROW(dm.Undo(), EVantrelError);
    // The read's own records are no steps.
    EXPECT_EQ(h.stepCount(), 0u);
}

TEST_F(UndoTest, ARecoveredDocumentIsNeverClean)
{
    // clear(false) keeps no clean place, so even undoing every step leaves the document dirty.
    h.clear(false);
    editName(0, "X");
    dm.Undo();
    EXPECT_TRUE(dm.IsDirty());
}

TEST_F(UndoTest, ViewsHearSingleRowsOneByOneAndRecordsKeepTheirIds)
{
    t.MoveTo(1);
    const TBookmark b = t.GetBookmark();
    editName(1, "X");
    // The spy is made after the edit so it hears only the undo.
    QSignalSpy changed(&t, &TWellTable::rowChanged);
    dm.Undo();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    // The bookmark taken before the edit still finds row 1, so undo gives back the same record,
    // not one with a new identity.
    EXPECT_EQ(t.findRow(b), 1);
    EXPECT_EQ(t.CurrentRow(), 1);

    t.MoveTo(2);
    t.Delete();
    QSignalSpy inserted(&t, &TWellTable::rowsInserted);
    QSignalSpy reset(&t, &TWellTable::resetDone);
    dm.Undo();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(0).toInt(), 2);
    // Undoing a single delete inserts the row at its old place and sends no reset of the whole
    // table.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(t.CurrentRow(), 2);
}

// 503 records are deleted at once; the step may hold their packed bytes plus a 16-byte allowance,
// no more.
TEST_F(UndoTest, ADeletionKeepsNoMoreThanThePackedRecords)
{
    for (int i = 0; i < 500; ++i)
        append(QByteArray::number(i).constData());
    std::size_t packed = 0;
    std::vector<int> rows;
    for (int row = 0; row < t.RecordCount(); ++row) {
        packed += static_cast<std::size_t>(t.packedAt(row).size());
        rows.push_back(row);
    }
    const QByteArray before = dump();
    // Clears earlier steps so bytesHeld counts the deletion alone.
    h.clear();
    t.DeleteRows(rows);
    EXPECT_LE(h.bytesHeld(), packed + 16);
    dm.Undo();
    EXPECT_EQ(dump(), before);
}

namespace {
// "was>now" per record a step stored, each as "ID name" ("" for was when the
// record was added or brought back).
QByteArray storedBy(const TUndoHistory& h, bool undone)
{
    QByteArray out;
    // The callback gets the packed record before and after for each record the step stored; an
    // empty view becomes an empty string here.
    h.forEachRecordStored(undone, [&](QByteArrayView was, QByteArrayView now) {
        const auto idAndName = [](QByteArrayView packed) {
            if (packed.isEmpty())
                return QByteArray();
            WellRecord rec;
            TRecordId id = 0;
            // unpackRecord fills the record and its id from the packed bytes; only the record is
            // used.
            unpackRecord(reinterpret_cast<const unsigned char*>(packed.data()), rec, id);
            return fieldOf(rec, fiGlobal_ID).text.toByteArray() + ' ' + fieldOf(rec, fiField_Pt_Name).text.toByteArray();
        };
        out += idAndName(was) + '>' + idAndName(now) + ';';
    });
    return out;
}
} // namespace

// An add stores the new record, a delete stores nothing, undoing the delete stores the record it
// brings back, and undoing an add stores nothing. For a gathered step, undo reports only the
// edits, in the order they were done.
TEST_F(UndoTest, EachStepTellsTheRecordsItStored)
{
    const struct {
        const char* what;
        std::function<void()> act;
        bool undone; // asked of the step just undone, else of the one just done or redone
        QByteArray stored;
    } steps[] = {
        {"nothing done yet", [] {}, false, ""},
        {"edit B", [&] { editName(1, "X"); }, false, "B MW-2>B X;"},
        {"undo the edit", [&] { dm.Undo(); }, true, "B X>B MW-2;"},
        {"redo it", [&] { dm.Redo(); }, false, "B MW-2>B X;"},
        {"add D", [&] { append("D"); }, false, ">D NEW;"},
        {"undo the add: nothing stored", [&] { dm.Undo(); }, true, ""},
        {"delete C: nothing stored", [&] { t.MoveTo(2); t.Delete(); }, false, ""},
        {"undo the delete brings C back", [&] { dm.Undo(); }, true, ">C MW-3;"},
        {"redo the delete", [&] { dm.Redo(); }, false, ""},
        {"one gathered step", [&] {
             TUndoStepScope scope(h, "Paste");
             append("E");
             editName(0, "P");
             editName(1, "Y");
         },
         false, ">E NEW;A MW-1>A P;B X>B Y;"},
        {"undo it", [&] { dm.Undo(); }, true, "A P>A MW-1;B Y>B X;"},
        {"redo it", [&] { dm.Redo(); }, false, ">E NEW;A MW-1>A P;B X>B Y;"},
        {"nothing undone to ask of", [] {}, true, ""},
    };
    for (const auto& s : steps) {
        s.act();
        SCOPED_TRACE(s.what);
        EXPECT_EQ(storedBy(h, s.undone), s.stored);
    }
}

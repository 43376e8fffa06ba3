// What the pick lists cost after an undo or a redo: the Global_ID and
// Field_Pt_Name values a step stored, gathered from its packed records and
// confirmed into lists made from the whole table. Times an undone deletion
// of every record (every value stored again), its redo (nothing stored) and
// an undone edit of one record.
//   build/release/bench_step_picks [N]

#include "SyntheticDocument.h"
#include "records/VantrelDataModule.h"
#include "ui/PickList.h"
#include "ui/StepPickValues.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {
double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Lists {
    TPickList ids;
    TPickList names;
};

// Gathers, confirms and reads the lists back; returns the seconds taken and
// the values confirmed.
double confirmStep(const TUndoHistory& h, bool undone, Lists& lists, qsizetype& confirmed)
{
    QElapsedTimer timer;
    timer.start();
    const TStepPickValues values = stepPickValues(h, undone);
    std::printf("  gathered in %.3f s\n", seconds(timer));
    lists.ids.confirmAll(values.globalIds);
    lists.names.confirmAll(values.fieldPtNames);
    std::printf("  handed to the lists in %.3f s\n", seconds(timer));
    // The lists as the next drop-down reads them.
    lists.ids.items();
    lists.names.items();
    confirmed = values.globalIds.size() + values.fieldPtNames.size();
    return seconds(timer);
}
} // namespace

int main(int argc, char** argv)
{
    const int n = benchRecordCount(argc, argv);
    TSyntheticDocument dm(n);
    TWellTable& t = dm.kbmVANTREL;
    Lists lists;
    {
        std::vector<TColumnTexts> texts = dm.fieldTexts({fiGlobal_ID, fiField_Pt_Name});
        lists.ids.refill(distinctInCollationOrder(texts[0]));
        lists.names.refill(distinctInCollationOrder(texts[1]));
    }
    const qsizetype idCount = lists.ids.items().size();
    const qsizetype nameCount = lists.names.items().size();

    std::vector<int> rows(static_cast<std::size_t>(t.RecordCount()));
    std::iota(rows.begin(), rows.end(), 0);
    t.DeleteRows(rows);
    QElapsedTimer timer;
    timer.start();
    dm.Undo();
    const double undoDelete = seconds(timer);
    qsizetype afterUndo = 0, afterRedo = 0, afterEdit = 0;
    const double picksUndoDelete = confirmStep(dm.undoHistory, true, lists, afterUndo);
    dm.Redo();
    const double picksRedoDelete = confirmStep(dm.undoHistory, false, lists, afterRedo);
    dm.Undo();
    confirmStep(dm.undoHistory, true, lists, afterUndo);

    t.MoveTo(n / 2);
    t.Edit();
    dm.kbmVANTRELField_Pt_Name.SetAsString("BENCH-1");
    t.Post();
    dm.Undo();
    const double picksUndoEdit = confirmStep(dm.undoHistory, true, lists, afterEdit);
    // Every value stays listed; none is added twice.
    const bool kept = lists.ids.items().size() == idCount && lists.names.items().size() == nameCount;

    std::printf("records: %d (%lld Global_IDs, %lld Field_Pt_Names listed)\n", n, static_cast<long long>(idCount),
                static_cast<long long>(nameCount));
    std::printf("undo delete all: %.3f s; then the pick lists: %.3f s (%lld values confirmed)\n", undoDelete,
                picksUndoDelete, static_cast<long long>(afterUndo));
    std::printf("redo delete all, the pick lists: %.3f s (%lld values)\n", picksRedoDelete,
                static_cast<long long>(afterRedo));
    std::printf("undo an edit of one record, the pick lists: %.6f s (%lld values)\n", picksUndoEdit,
                static_cast<long long>(afterEdit));
    std::printf("lists as long as before: %s\n", kept ? "yes" : "NO");
    return kept ? 0 : 1;
}

#pragma once
// The pick lists after an undo, a redo or a replace: the Global_ID and
// Field_Pt_Name values the step put into the table are confirmed into the
// lists, as typing them would have done. A value changed in a record counts,
// and every value of a record added or brought back; a record's unchanged
// values keep their places in the lists.

#include <QStringList>

class TUndoHistory;
class TWellGrid;

struct TStepPickValues {
    QStringList globalIds;    // distinct, the last stored last
    QStringList fieldPtNames;
};

// The values the step stored, in the order a confirmation wants them.
TStepPickValues stepPickValues(const TUndoHistory& history, bool undone);
// undone: the step was just undone; else it was just done or redone.
void confirmStepPickValues(const TUndoHistory& history, bool undone, TWellGrid& grid);

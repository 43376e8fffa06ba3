#pragma once
// The document's history of changes for undo and redo. It hears the table's
// journal: each posted edit, posted new record and deletion is one step,
// unless a TUndoStepScope gathers everything done within it (a paste, a
// replace-all) into one. A step keeps the packed bytes of the records it
// changed, as the record store holds them, never rows as objects: undoing
// the deletion of a million records costs their packed size and a few runs
// of row numbers.
//
// Undo and redo put records back through the table's restore calls, so the
// views hear them as any change; the history knows whether it stands where
// the document was last opened or saved (isClean).

#include "records/RecordStore.h"
#include "records/WellTable.h"

#include <QByteArray>
#include <QObject>
#include <cstddef>
#include <functional>
#include <vector>

class TUndoHistory : public QObject, public ITableJournal {
    Q_OBJECT
public:
    // Attaches itself as table's journal for its life.
    explicit TUndoHistory(TWellTable& table, QObject* parent = nullptr);
    ~TUndoHistory() override;

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < m_steps.size(); }
    // What the next undo or redo takes back or does again, e.g.
    // "Edit record T0600000001 MW-3" (Windows-1252); empty when none.
    QByteArray undoName() const;
    QByteArray redoName() const;
    // Both raise when there is nothing to do, or the table holds a pending
    // record. Each returns the first row it touched (-1 when the table is
    // empty afterwards); the table's cursor is there.
    int undo();
    int redo();

    // The document stands where it was last opened or saved.
    bool isClean() const { return m_clean == static_cast<std::ptrdiff_t>(m_index); }
    // The current place is the one a save or an open left.
    void setClean();
    // Forgets every step; the current place is clean unless told otherwise
    // (a recovered document is not the file on disk).
    void clear(bool clean = true);

    // While false, changes are not recorded (a read filling the table).
    void setRecording(bool on) { m_recording = on; }
    bool recording() const { return m_recording; }

    // Each record the step last undone (undone true) or the step last done
    // or redone put into the table, packed: was as the record stood before
    // (empty for a record added or brought back), now as it stands. Records
    // the step took out of the table are not visited.
    void forEachRecordStored(bool undone, const std::function<void(QByteArrayView was, QByteArrayView now)>& f) const;

    std::size_t stepCount() const { return m_steps.size(); }
    // Bytes the steps hold: packed records and row runs.
    std::size_t bytesHeld() const;

    // Starts or ends a step that gathers all changes until the matching end.
    void beginStep(const QByteArray& name);
    // The outermost end pushes the step; a name given there replaces the
    // one given at the start (when the count is known only at the end).
    void endStep(const QByteArray& name = {});

    // ITableJournal
    void recordReplaced(int row, QByteArrayView before, QByteArrayView after) override;
    void recordInserted(int row, QByteArrayView packed) override;
    void rowsDeleting(const TWellTable& table, const std::vector<int>& rows) override;
    void tableEmptied() override;

signals:
    // The steps, the place among them or the clean place changed.
    void changed();

private:
    enum class OpKind : unsigned char { Replace, Insert, Remove };
    // Records of one kind of change. Replace: runs of rows in the order of
    // the records in before and after. Insert: rows as they are after it,
    // records in after. Remove: rows as they were before it, records in before.
    struct Op {
        OpKind kind;
        std::vector<TRowRun> runs;
        QByteArray before;
        QByteArray after;
    };
    struct Step {
        QByteArray name;
        std::vector<Op> ops;
        int records = 0;
    };

    // The step that takes the next change: the gathering one, or a new one
    // named by nameIfNew().
    template <class Name> Step& stepFor(Name&& nameIfNew);
    void push(Step step);
    void applyUndo(const Op& op);
    void applyRedo(const Op& op);
    static void addRow(std::vector<TRowRun>& runs, int row);
    static QByteArray describe(const char* verb, QByteArrayView packed);

    TWellTable& m_table;
    std::vector<Step> m_steps;
    std::size_t m_index = 0;     // steps done; the next undo takes m_steps[m_index - 1]
    std::ptrdiff_t m_clean = 0;  // m_index at the last open or save, -1 when no longer reachable
    bool m_recording = true;
    int m_gathering = 0;         // nesting of beginStep
    Step m_gathered;
};

// Gathers every change made in its scope into one step named name, pushed
// when the scope ends (nothing when nothing changed), also when it fails.
class TUndoStepScope {
public:
    TUndoStepScope(TUndoHistory& history, const QByteArray& name) : m_history(history) { m_history.beginStep(name); }
    ~TUndoStepScope() { m_history.endStep(m_name); }
    // The step's name as it will be shown, decided once the work is done.
    void setName(const QByteArray& name) { m_name = name; }
    TUndoStepScope(const TUndoStepScope&) = delete;
    TUndoStepScope& operator=(const TUndoStepScope&) = delete;

private:
    TUndoHistory& m_history;
    QByteArray m_name;
};

/*
 * Keeps the undo and redo steps of a TWellTable. It registers itself as the table's journal, and
 * the table reports each replaced, inserted or deleted row with its packed records. Each report
 * becomes an op (Replace, Insert or Remove) holding row runs and packed before and after bytes.
 * Reports join a gathered step between beginStep and endStep, whose nesting is counted so that
 * only the outermost endStep pushes; otherwise each report is pushed at once. m_index counts the
 * applied steps, and undo and redo replay a step's ops through restoreRecord, removeRows and
 * restoreRows.
 */
#include "records/UndoHistory.h"

#include "records/VantrelError.h"

#include <algorithm>
#include <optional>

TUndoHistory::TUndoHistory(TWellTable& table, QObject* parent) : QObject(parent), m_table(table)
{
    // From here on the table reports its changes to this history.
    m_table.setJournal(this);
}

TUndoHistory::~TUndoHistory()
{
    // Another history may have become the table's journal since then; only this one's registration
    // is removed.
    if (m_table.journal() == this)
        m_table.setJournal(nullptr);
}

QByteArray TUndoHistory::undoName() const
{
    // The first m_index steps are applied, so the step to undo is at m_index - 1 and the step to
    // redo is at m_index.
    return canUndo() ? m_steps[m_index - 1].name : QByteArray();
}

QByteArray TUndoHistory::redoName() const
{
    return canRedo() ? m_steps[m_index].name : QByteArray();
}

std::size_t TUndoHistory::bytesHeld() const
{
    std::size_t bytes = 0;
    for (const Step& step : m_steps)
        for (const Op& op : step.ops)
            bytes += static_cast<std::size_t>(op.before.capacity() + op.after.capacity()) +
                     op.runs.capacity() * sizeof(TRowRun);
    return bytes;
}

void TUndoHistory::setClean()
{
    m_clean = static_cast<std::ptrdiff_t>(m_index);
    emit changed();
}

void TUndoHistory::clear(bool clean)
{
    m_steps.clear();
    m_steps.shrink_to_fit();
    m_index = 0;
    // -1 marks that no position in the history is the clean one.
    m_clean = clean ? 0 : -1;
    m_gathered = Step{};
    emit changed();
}

void TUndoHistory::tableEmptied()
{
    clear();
}

// Extends the last run when row follows it directly, and otherwise starts a new run: rows 4, 5, 6,
// 9 give {4,3} and {9,1}.
void TUndoHistory::addRow(std::vector<TRowRun>& runs, int row)
{
    if (!runs.empty() && runs.back().first + runs.back().count == row)
        ++runs.back().count;
    else
        runs.push_back({row, 1});
}

// Unpacks the record only to read its Global_ID and Field_Pt_Name, and appends each non-empty one
// after the verb, separated by a space.
QByteArray TUndoHistory::describe(const char* verb, QByteArrayView packed)
{
    WellRecord rec;
    TRecordId ownId = 0;
    unpackRecord(reinterpret_cast<const unsigned char*>(packed.data()), rec, ownId);
    QByteArray name(verb);
    for (int field : {int(fiGlobal_ID), int(fiField_Pt_Name)}) {
        const TStoredField value = fieldOf(rec, field);
        if (!value.text.isEmpty()) {
            name += ' ';
            name += value.text;
        }
    }
    return name;
}

template <class Name>
TUndoHistory::Step& TUndoHistory::stepFor(Name&& nameIfNew)
{
    if (m_gathering > 0)
        return m_gathered;
    m_gathered = Step{};
    m_gathered.name = nameIfNew();
    return m_gathered;
}

void TUndoHistory::push(Step step)
{
    // A new change drops what was undone; a clean place among it is gone.
    if (m_clean > static_cast<std::ptrdiff_t>(m_index))
        m_clean = -1;
    // Drops every step after m_index, which are the undone ones, before appending the new step.
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_index), m_steps.end());
    m_steps.push_back(std::move(step));
    m_index = m_steps.size();
    emit changed();
}

void TUndoHistory::beginStep(const QByteArray& name)
{
    // Only the outermost beginStep resets and names the step; the names given by nested calls are
    // ignored.
    if (m_gathering++ == 0) {
        m_gathered = Step{};
        m_gathered.name = name;
    }
}

void TUndoHistory::endStep(const QByteArray& name)
{
    // An endStep without a matching beginStep does nothing, and an inner endStep only lowers the
    // count.
    if (m_gathering == 0 || --m_gathering != 0)
        return;
    Step step = std::move(m_gathered);
    m_gathered = Step{};
    // A gathering that recorded nothing leaves no empty entry in the history.
    if (step.ops.empty())
        return;
    // A non-empty name given at the end replaces the one given to beginStep.
    if (!name.isEmpty())
        step.name = name;
    push(std::move(step));
}

void TUndoHistory::recordReplaced(int row, QByteArrayView before, QByteArrayView after)
{
    if (!m_recording)
        return;
    Step& step = stepFor([&] { return describe("Edit record", after); });
    // Consecutive replacements share one op, and its runs and bytes stay in report order. A row
    // replaced twice appears twice, and undo walks backwards, so the row ends with its first
    // before bytes.
    if (step.ops.empty() || step.ops.back().kind != OpKind::Replace)
        step.ops.push_back(Op{OpKind::Replace, {}, {}, {}});
    Op& op = step.ops.back();
    addRow(op.runs, row);
    op.before.append(before);
    op.after.append(after);
    ++step.records;
    if (m_gathering == 0)
        push(std::move(m_gathered));
}

void TUndoHistory::recordInserted(int row, QByteArrayView packed)
{
    if (!m_recording)
        return;
    Step& step = stepFor([&] { return describe("Add record", packed); });
    // Only a record right after the op's last one joins it: the op's rows
    // must stay the rows its records hold afterwards.
    if (step.ops.empty() || step.ops.back().kind != OpKind::Insert ||
        step.ops.back().runs.back().first + step.ops.back().runs.back().count != row || step.ops.back().runs.size() != 1)
        step.ops.push_back(Op{OpKind::Insert, {}, {}, {}});
    Op& op = step.ops.back();
    addRow(op.runs, row);
    op.after.append(packed);
    ++step.records;
    if (m_gathering == 0)
        push(std::move(m_gathered));
}

void TUndoHistory::rowsDeleting(const TWellTable& table, const std::vector<int>& rows)
{
    if (!m_recording || rows.empty())
        return;
    // Runs before the rows are removed, so packedAt still reads their records, both for the name
    // and for the bytes kept to undo the deletion.
    Step& step = stepFor([&] {
        return rows.size() == 1 ? describe("Delete record", table.packedAt(rows.front()))
                                : "Delete " + QByteArray::number(qulonglong(rows.size())) + " records";
    });
    Op op{OpKind::Remove, {}, {}, {}};
    // One pass to size the buffer, one to fill it: no regrowth for a million.
    qsizetype bytes = 0;
    for (int row : rows)
        bytes += table.packedAt(row).size();
    op.before.reserve(bytes);
    for (int row : rows) {
        addRow(op.runs, row);
        op.before.append(table.packedAt(row));
    }
    // Contiguous rows collapse into a few runs, so the spare capacity from addRow's growth is
    // given back.
    op.runs.shrink_to_fit();
    step.ops.push_back(std::move(op));
    step.records += static_cast<int>(rows.size());
    if (m_gathering == 0)
        push(std::move(m_gathered));
}

namespace {
// The offsets of the packed records in bytes, one after another.
std::vector<qsizetype> recordOffsets(const QByteArray& bytes)
{
    std::vector<qsizetype> offsets;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Each record's size is read from its own bytes, so the buffer must hold only whole packed
    // records, back to back.
    for (qsizetype at = 0; at < bytes.size(); at += static_cast<qsizetype>(packedRecordSize(p + at)))
        offsets.push_back(at);
    return offsets;
}

// Calls f(row, record) for a replace op's records, last first when backwards.
template <class F>
void forEachReplaced(const std::vector<TRowRun>& runs, const QByteArray& bytes, bool backwards, F&& f)
{
    const std::vector<qsizetype> offsets = recordOffsets(bytes);
    std::vector<int> rows;
    rows.reserve(offsets.size());
    // The i-th record in bytes belongs to the i-th row of the runs when they are expanded in
    // order.
    for (const TRowRun& run : runs)
        for (int k = 0; k < run.count; ++k)
            rows.push_back(run.first + k);
    const auto view = [&](std::size_t i) {
        const qsizetype end = i + 1 < offsets.size() ? offsets[i + 1] : bytes.size();
        return QByteArrayView(bytes.constData() + offsets[i], end - offsets[i]);
    };
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::size_t i = backwards ? rows.size() - 1 - n : n;
        f(rows[i], view(i));
    }
}
} // namespace

void TUndoHistory::applyUndo(const Op& op)
{
    switch (op.kind) {
    case OpKind::Replace:
        // Puts back the before bytes, last first, so that the earliest state of a repeatedly
        // replaced row wins.
        forEachReplaced(op.runs, op.before, true, [this](int row, QByteArrayView rec) { m_table.restoreRecord(row, rec); });
        return;
    // An Insert op's runs hold the rows its records occupy after insertion, so removing those runs
    // takes them out again.
    case OpKind::Insert: m_table.removeRows(op.runs); return;
    // restoreRows gets the same runs and bytes the deletion saved from the table.
    case OpKind::Remove: m_table.restoreRows(op.runs, op.before); return;
    }
}

void TUndoHistory::applyRedo(const Op& op)
{
    switch (op.kind) {
    case OpKind::Replace:
        forEachReplaced(op.runs, op.after, false, [this](int row, QByteArrayView rec) { m_table.restoreRecord(row, rec); });
        return;
    case OpKind::Insert: m_table.restoreRows(op.runs, op.after); return;
    case OpKind::Remove: m_table.removeRows(op.runs); return;
    }
}

void TUndoHistory::forEachRecordStored(bool undone,
                                       const std::function<void(QByteArrayView was, QByteArrayView now)>& f) const
{
    // undone=true looks at the step just undone (at m_index), and false at the last applied step.
    // f receives (old, new) for each replaced record and (empty, record) for each record that
    // comes back into the table.
    if (undone ? !canRedo() : !canUndo())
        return;
    const Step& step = m_steps[undone ? m_index : m_index - 1];
    for (const Op& op : step.ops) {
        switch (op.kind) {
        case OpKind::Replace: {
            const QByteArray& was = undone ? op.after : op.before;
            const QByteArray& now = undone ? op.before : op.after;
            const std::vector<qsizetype> wasAt = recordOffsets(was);
            const std::vector<qsizetype> nowAt = recordOffsets(now);
            const auto record = [](const QByteArray& bytes, const std::vector<qsizetype>& at, std::size_t i) {
                const qsizetype end = i + 1 < at.size() ? at[i + 1] : bytes.size();
                return QByteArrayView(bytes.constData() + at[i], end - at[i]);
            };
            // Old and new records are paired by position; pairing stops at the shorter of the two
            // lists.
            for (std::size_t i = 0; i < nowAt.size() && i < wasAt.size(); ++i)
                f(record(was, wasAt, i), record(now, nowAt, i));
            break;
        }
        case OpKind::Insert:
        case OpKind::Remove: {
            // An undone removal brings its records back; a redone insert adds them again.
            if ((op.kind == OpKind::Remove) != undone)
                break;
            const QByteArray& bytes = undone ? op.before : op.after;
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
            for (qsizetype at = 0; at < bytes.size();) {
                const auto size = static_cast<qsizetype>(packedRecordSize(p + at));
                f({}, QByteArrayView(bytes.constData() + at, size));
                at += size;
            }
            break;
        }
        }
    }
}

namespace {
// From this many records in a step on, the views are refreshed once instead of hearing each
// change.
constexpr int kOneResetFrom = 64; // records; fewer are heard one by one
}

int TUndoHistory::undo()
{
    if (!canUndo())
        throw EVantrelError(QStringLiteral("Nothing to undo"));
    // A pending edit or insert in the table refuses undo, as redo does below.
    if (m_table.IsPending())
        throw EVantrelError(QStringLiteral("Dataset in edit or insert mode"));
    const Step& step = m_steps[m_index - 1];
    {
        // Many records reach the views as one reset.
        std::optional<TDisabledControls> batch;
        // batch only lives until the closing brace, so it covers exactly the applied ops and ends
        // before changed is emitted.
        if (step.records >= kOneResetFrom)
            batch.emplace(m_table);
        // Later ops were recorded on rows shaped by earlier ones, so undo takes them in reverse.
        for (auto op = step.ops.rbegin(); op != step.ops.rend(); ++op)
            applyUndo(*op);
    }
    --m_index;
    emit changed();
    // The first record the step touched, as it is now.
    const Op& first = step.ops.front();
    // Clamps the row into the table: with the first row 10 and 4 records left, row 3 is shown. An
    // empty table gives -1 and no move.
    const int row = first.runs.front().first;
    const int count = m_table.RecordCount();
    const int shown = count == 0 ? -1 : std::min(row, count - 1);
    if (shown >= 0)
        m_table.MoveTo(shown);
    return shown;
}

int TUndoHistory::redo()
{
    if (!canRedo())
        throw EVantrelError(QStringLiteral("Nothing to redo"));
    if (m_table.IsPending())
        throw EVantrelError(QStringLiteral("Dataset in edit or insert mode"));
    const Step& step = m_steps[m_index];
    {
        std::optional<TDisabledControls> batch;
        if (step.records >= kOneResetFrom)
            batch.emplace(m_table);
        for (const Op& op : step.ops)
            applyRedo(op);
    }
    ++m_index;
    emit changed();
    // Redo shows the row of the last op, since the ops ran forward.
    const Op& last = step.ops.back();
    const int row = last.runs.front().first;
    const int count = m_table.RecordCount();
    const int shown = count == 0 ? -1 : std::min(row, count - 1);
    if (shown >= 0)
        m_table.MoveTo(shown);
    return shown;
}

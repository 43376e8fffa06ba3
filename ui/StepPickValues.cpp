/*
 * Collects the Global_ID and Field_Pt_Name values a history step stored and passes them to the
 * grid's pick lists. stepPickValues walks the step's stored records twice. The first pass counts
 * them, which bounds how many distinct values each field can have. The second pass feeds a field's
 * value to its TValuesMet when the record is new or that value changed. TValuesMet keeps each
 * distinct byte value once, with the running count at which it was last met. inOrder sorts by that
 * count and converts each value from CP1252.
 */
#include "ui/StepPickValues.h"

#include "records/Cp1252.h"
#include "records/RecordStore.h"
#include "records/UndoHistory.h"
#include "ui/FlatIndexSet.h"
#include "ui/WellGrid.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
// Distinct values in the order they were last met, so the newest ends on
// top. The values are views into the history's bytes, which outlive this.
class TValuesMet {
public:
    explicit TValuesMet(std::size_t most) : m_set(most) {}
    void add(QByteArrayView value)
    {
        // Empty values are never listed.
        if (value.isEmpty())
            return;
        // Records of one well usually lie together: the same value again.
        if (m_previous >= 0 && m_values[static_cast<std::size_t>(m_previous)] == value) {
            m_last[static_cast<std::size_t>(m_previous)] = m_count++;
            return;
        }
        // Hashes the bytes one at a time, xor then multiply. Equal values always hash equal, and
        // the comparator passed to the set settles collisions.
        std::uint64_t h = 1469598103934665603ull;
        for (char c : value)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        const auto next = static_cast<std::uint32_t>(m_values.size());
        // next is the index the value will get if it is new. A negative result means the set took
        // it, and it is pushed below.
        const std::int64_t found = m_set.findOrInsert(TFlatIndexSet::mixed(h), next, [&](std::uint32_t i) {
            return m_values[i] == value;
        });
        if (found >= 0) {
            m_previous = found;
            m_last[static_cast<std::size_t>(found)] = m_count++;
            return;
        }
        m_previous = static_cast<std::int64_t>(m_values.size());
        m_values.push_back(value);
        m_last.push_back(m_count++);
    }
    QStringList inOrder() const
    {
        std::vector<std::uint32_t> order(m_values.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
        // Sorting by last-met count, ascending, puts the value met last at the end. Example: A, B,
        // A gives B then A.
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return m_last[a] < m_last[b]; });
        QStringList out;
        out.reserve(static_cast<qsizetype>(order.size()));
        for (std::uint32_t i : order)
            out.append(cp1252::toUnicode(m_values[i]));
        return out;
    }

private:
    TFlatIndexSet m_set;
    std::vector<QByteArrayView> m_values;
    std::vector<std::uint64_t> m_last; // when each value was last met
    std::uint64_t m_count = 0;
    std::int64_t m_previous = -1; // the value met last
};
} // namespace

TStepPickValues stepPickValues(const TUndoHistory& history, bool undone)
{
    // At most one value of each field per record stored.
    std::size_t records = 0;
    // This pass only counts the records, so each set can be sized for every record.
    history.forEachRecordStored(undone, [&](QByteArrayView, QByteArrayView) { ++records; });
    TValuesMet ids(records), names(records);
    history.forEachRecordStored(undone, [&](QByteArrayView was, QByteArrayView now) {
        const auto* nowBytes = reinterpret_cast<const unsigned char*>(now.data());
        const auto* wasBytes = reinterpret_cast<const unsigned char*>(was.data());
        for (auto [field, values] : {std::pair{int(fiGlobal_ID), &ids}, std::pair{int(fiField_Pt_Name), &names}}) {
            const QByteArrayView value = packedShortText(nowBytes, field);
            // An empty was means the record was added or brought back, so every value counts.
            // Otherwise only a value that differs from the record's previous one counts.
            if (was.isEmpty() || value != packedShortText(wasBytes, field))
                values->add(value);
        }
    });
    return {ids.inOrder(), names.inOrder()};
}

void confirmStepPickValues(const TUndoHistory& history, bool undone, TWellGrid& grid)
{
    const TStepPickValues values = stepPickValues(history, undone);
    // The grid is called only when there is a value to confirm.
    if (!values.globalIds.isEmpty() || !values.fieldPtNames.isEmpty())
        grid.confirmPickValues(values.globalIds, values.fieldPtNames);
}

#include "ui/StepPickValues.h"

#include "records/Cp1252.h"
#include "records/RecordStore.h"
#include "records/UndoHistory.h"
#include "ui/WellGrid.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
// Distinct values in the order they were last met, so the newest ends on top.
class TValuesMet {
public:
    void add(QByteArrayView value)
    {
        if (value.isEmpty())
            return;
        m_last[std::string(value.data(), static_cast<std::size_t>(value.size()))] = m_count++;
    }
    QStringList inOrder() const
    {
        std::vector<std::pair<int, const std::string*>> order;
        order.reserve(m_last.size());
        for (const auto& [value, at] : m_last)
            order.emplace_back(at, &value);
        std::sort(order.begin(), order.end());
        QStringList out;
        out.reserve(static_cast<qsizetype>(order.size()));
        for (const auto& [at, value] : order)
            out.append(cp1252::toUnicode(QByteArray::fromStdString(*value)));
        return out;
    }

private:
    std::unordered_map<std::string, int> m_last;
    int m_count = 0;
};
} // namespace

TStepPickValues stepPickValues(const TUndoHistory& history, bool undone)
{
    TValuesMet ids, names;
    WellRecord was, now;
    TRecordId ownId = 0;
    history.forEachRecordStored(undone, [&](QByteArrayView wasPacked, QByteArrayView nowPacked) {
        unpackRecord(reinterpret_cast<const unsigned char*>(nowPacked.data()), now, ownId);
        const bool added = wasPacked.isEmpty();
        if (!added)
            unpackRecord(reinterpret_cast<const unsigned char*>(wasPacked.data()), was, ownId);
        for (auto [field, values] : {std::pair{int(fiGlobal_ID), &ids}, std::pair{int(fiField_Pt_Name), &names}}) {
            const TStoredField value = fieldOf(now, field);
            if (added || value.text != fieldOf(was, field).text)
                values->add(value.text);
        }
    });
    return {ids.inOrder(), names.inOrder()};
}

void confirmStepPickValues(const TUndoHistory& history, bool undone, TWellGrid& grid)
{
    const TStepPickValues values = stepPickValues(history, undone);
    if (!values.globalIds.isEmpty() || !values.fieldPtNames.isEmpty())
        grid.confirmPickValues(values.globalIds, values.fieldPtNames);
}

/*
 * Packs a column's texts into one byte buffer plus a 16-bit length per text, then lists their
 * distinct values in case-insensitive locale order. Exact duplicates are removed first by hashing
 * views into the packed bytes. Only the survivors are decoded to Unicode, keyed and stably sorted,
 * and adjacent equal keys are dropped so that the earliest spelling remains. Cancellation is
 * polled during both the hashing and the keying.
 */
#include "records/DistinctValues.h"

#include "records/Cp1252.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>

void TColumnTexts::reserve(qsizetype count, qsizetype bytes)
{
    m_lengths.reserve(static_cast<size_t>(count));
    m_bytes.reserve(static_cast<size_t>(bytes));
}

void TColumnTexts::append(QByteArrayView text)
{
    // Longer texts are truncated to 65,535 bytes so the length fits the 16-bit entry.
    const auto length = static_cast<size_t>(std::min<qsizetype>(text.size(), UINT16_MAX));
    m_bytes.insert(m_bytes.end(), text.data(), text.data() + length);
    m_lengths.push_back(static_cast<std::uint16_t>(length));
}

namespace {
// Sorts the distinct spellings by their keys; of equal keys the first met
// (the lowest index) is listed.
template <typename MakeKey, typename Compare, typename Stop>
QStringList collate(const std::vector<QString>& distinct, MakeKey makeKey, Compare compare, Stop stop)
{
    using Key = decltype(makeKey(QString()));
    struct Item {
        Key key;
        qsizetype order;
    };
    std::vector<Item> items;
    items.reserve(distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i) {
        if (stop(static_cast<qsizetype>(i)))
            return {};
        items.push_back({makeKey(distinct[i]), static_cast<qsizetype>(i)});
    }
    // A stable sort keeps texts with equal keys in index order. The skip below then keeps the
    // first one met: of "apple" and "Apple", the one seen first is listed.
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return compare(a.key, b.key) < 0; });
    QStringList list;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && compare(items[i].key, items[i - 1].key) == 0)
            continue;
        list << distinct[static_cast<size_t>(items[i].order)];
    }
    return list;
}
} // namespace

QStringList distinctInCollationOrder(const TColumnTexts& texts, const std::atomic<bool>* cancelled)
{
    // Reads the flag only at indices that are multiples of 4096 (0, 4096, 8192 and so on), so
    // cancelling costs little and takes effect within 4096 steps.
    const auto stop = [cancelled](qsizetype i) {
        return cancelled && (i & 0xFFF) == 0 && cancelled->load(std::memory_order_relaxed);
    };
    // Exact repeats first, keeping the order met: the collation then sees
    // each spelling once.
    QHash<QByteArrayView, bool> seen;
    // Capped at 1,048,576 entries so a very large column does not reserve its full size up front.
    seen.reserve(std::min<qsizetype>(texts.size(), 1 << 20));
    std::vector<QString> distinct;
    qsizetype i = 0;
    bool gaveUp = false;
    texts.forEach([&](QByteArrayView v) {
        if (gaveUp || (gaveUp = stop(i++)))
            return;
        const auto before = seen.size();
        // The keys are views into the packed bytes, so the table is valid only while texts lives;
        // the size change shows whether this text is new.
        seen.insert(v, true);
        if (seen.size() != before)
            distinct.push_back(cp1252::toUnicode(v));
    });
    if (gaveUp)
        return {};
    // Frees the hash before the slower collation, since it is no longer needed.
    seen = {};
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Qt's sort keys for the C locale keep letter case (its compare does
    // not): there the case-folded text is the key.
    if (collator.locale().language() == QLocale::C)
        return collate(distinct, [](const QString& s) { return s.toCaseFolded(); },
                       [](const QString& a, const QString& b) { return a.compare(b); }, stop);
    // Each spelling's sort key is computed once, so the sort compares keys instead of running the
    // collator on each comparison.
    return collate(distinct, [&collator](const QString& s) { return collator.sortKey(s); },
                   [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b); }, stop);
}

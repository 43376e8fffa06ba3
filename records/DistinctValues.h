#pragma once
// A text column's distinct values in the user's locale collation, ignoring
// letter case; of values equal under it, the one met first is kept. Made
// from a packed copy of the column, so the collation, slow on a million
// values, can run away from the table and the GUI thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <vector>

class TColumnTexts {
public:
    void reserve(qsizetype count, qsizetype bytes);
    // Texts of up to 65,535 bytes (the longest field holds 240).
    void append(QByteArrayView text);
    qsizetype size() const { return static_cast<qsizetype>(m_lengths.size()); }
    // Calls f with each text in order.
    template <typename F> void forEach(F&& f) const
    {
        const char* at = m_bytes.data();
        for (const std::uint16_t length : m_lengths) {
            f(QByteArrayView(at, length));
            at += length;
        }
    }

private:
    std::vector<char> m_bytes;
    std::vector<std::uint16_t> m_lengths;
};

// Gives up, returning an empty list, once `cancelled` is set.
QStringList distinctInCollationOrder(const TColumnTexts& texts, const std::atomic<bool>* cancelled = nullptr);

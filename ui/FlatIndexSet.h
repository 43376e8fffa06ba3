#pragma once
// A set of indices into the caller's own array, hashed and compared by the
// caller: open addressing over one flat array of 64-bit slots (the hash's
// high half beside the index), so hundreds of thousands of values are told
// apart with about one cache miss each instead of a node each. It holds at
// most the count it was made for.

#include <cstddef>
#include <cstdint>
#include <vector>

class TFlatIndexSet {
public:
    explicit TFlatIndexSet(std::size_t most)
    {
        std::size_t capacity = 16;
        while (capacity < most * 2)
            capacity *= 2;
        m_slots.assign(capacity, 0);
        m_mask = capacity - 1;
    }

    // The index stored under hash that same(index) accepts, or -1.
    template <class Same>
    std::int64_t find(std::uint64_t hash, Same&& same) const
    {
        const std::uint64_t tag = hash >> 32;
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const std::uint64_t slot = m_slots[at];
            if (slot == 0)
                return -1;
            const auto index = static_cast<std::uint32_t>(slot) - 1;
            if ((slot >> 32) == tag && same(index))
                return index;
        }
    }

    // As find; when nothing is found, index is stored under hash.
    template <class Same>
    std::int64_t findOrInsert(std::uint64_t hash, std::uint32_t index, Same&& same)
    {
        const std::uint64_t tag = hash >> 32;
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const std::uint64_t slot = m_slots[at];
            if (slot == 0) {
                m_slots[at] = (tag << 32) | (std::uint64_t(index) + 1);
                return -1;
            }
            const auto stored = static_cast<std::uint32_t>(slot) - 1;
            if ((slot >> 32) == tag && same(stored))
                return stored;
        }
    }

    // FNV-1a with a last mix, so the low bits that place a slot vary too.
    static std::uint64_t mixed(std::uint64_t h)
    {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }

private:
    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0;
};

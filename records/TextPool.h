#pragma once
// Arena for the description texts of the stored records: one allocation per
// chunk instead of one per record. Space of replaced texts is reclaimed only
// when the table is emptied.

#include <cstddef>
#include <memory>
#include <vector>

class TextPool {
public:
    const char* store(const char* data, std::size_t size);
    void clear();
    std::size_t bytesReserved() const { return m_chunks.size() * kChunkSize; }

private:
    static constexpr std::size_t kChunkSize = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_used = kChunkSize;
};

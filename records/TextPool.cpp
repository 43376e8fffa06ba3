/*
 * Copies texts one after another into 256 KiB chunks and opens a new chunk when a text does not
 * fit. Stored pointers stay valid until clear.
 */
#include "records/TextPool.h"

#include <cstring>

const char* TextPool::store(const char* data, std::size_t size)
{
    // An empty text takes no space; callers get nullptr for it.
    if (size == 0)
        return nullptr;
    if (m_used + size > kChunkSize) {
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
        m_used = 0;
    }
    char* out = m_chunks.back().get() + m_used;
    std::memcpy(out, data, size);
    m_used += size;
    return out;
}

void TextPool::clear()
{
    m_chunks.clear();
    // Marking the last chunk as full makes the next store open a chunk, just as in a new pool.
    m_used = kChunkSize;
}

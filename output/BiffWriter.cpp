#include "output/BiffWriter.h"

#include <algorithm>

bool isLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

TBiffWriter& TBiffWriter::string(const QString& text, int lengthBytes)
{
    if (lengthBytes == 1)
        u8(std::uint8_t(text.size()));
    else
        u16(std::uint16_t(text.size()));
    if (isLatin1(text)) {
        u8(0);
        for (const QChar c : text)
            m_payload.append(char(c.unicode()));
    } else {
        u8(1);
        for (const QChar c : text)
            u16(c.unicode());
    }
    return *this;
}

qsizetype TBiffWriter::record(std::uint16_t id, QByteArrayView payload)
{
    const qsizetype start = m_stream.size();
    std::uint16_t recordId = id;
    qsizetype done = 0;
    do {
        const qsizetype part = std::min<qsizetype>(payload.size() - done, kMaxPayload);
        const char header[4] = {char(recordId & 0xFF), char(recordId >> 8), char(part & 0xFF), char(part >> 8)};
        m_stream.append(header, 4);
        m_stream.append(payload.sliced(done, part));
        done += part;
        recordId = kContinue;
    } while (done < payload.size());
    return start;
}

qsizetype TBiffWriter::end() { return record(m_id, m_payload); }

void TBiffWriter::patchU32(qsizetype offset, std::uint32_t v)
{
    m_stream[offset] = char(v & 0xFF);
    m_stream[offset + 1] = char((v >> 8) & 0xFF);
    m_stream[offset + 2] = char((v >> 16) & 0xFF);
    m_stream[offset + 3] = char(v >> 24);
}

/*
 * Payload helpers append little-endian values to the scratch buffer, end() and record() frame a
 * payload into the stream as id, size and data, splitting it into CONTINUE records, and patchU32
 * overwrites four bytes already in the stream, such as an offset that is only known after later
 * records.
 */
#include "output/BiffWriter.h"

#include <algorithm>

bool isLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// The length counts characters, not bytes: a four-letter Latin-1 name is stored as length 4,
// option byte 0 and four bytes, while one with a character above U+00FF is stored as length 4,
// option byte 1 and eight bytes.
TBiffWriter& TBiffWriter::string(const QString& text, int lengthBytes)
{
    if (lengthBytes == 1)
        u8(std::uint8_t(text.size()));
    else
        u16(std::uint16_t(text.size()));
    if (isLatin1(text)) {
        u8(0);
        for (const QChar c : text)
            m_payload.push_back(char(c.unicode()));
    } else {
        u8(1);
        for (const QChar c : text)
            u16(c.unicode());
    }
    return *this;
}

// A header is written even for an empty payload, giving a 4-byte record of size 0. For a
// 10000-byte payload the result is the record of 8224 bytes, then a CONTINUE record of 1776; the
// returned offset is that of the first header.
qsizetype TBiffWriter::record(std::uint16_t id, QByteArrayView payload)
{
    const auto start = qsizetype(m_stream.size());
    std::uint16_t recordId = id;
    qsizetype done = 0;
    do {
        const qsizetype part = std::min<qsizetype>(payload.size() - done, kMaxPayload);
        const char header[4] = {char(recordId & 0xFF), char(recordId >> 8), char(part & 0xFF), char(part >> 8)};
        m_stream.append(header, 4);
        m_stream.append(payload.data() + done, size_t(part));
        done += part;
        recordId = kContinue;
    } while (done < payload.size());
    return start;
}

qsizetype TBiffWriter::end() { return record(m_id, QByteArrayView(m_payload.data(), qsizetype(m_payload.size()))); }

// The offset must lie at least four bytes before the stream's end; the value is stored
// little-endian, like the rest of the record data.
void TBiffWriter::patchU32(qsizetype offset, std::uint32_t v)
{
    const auto at = size_t(offset);
    m_stream[at] = char(v & 0xFF);
    m_stream[at + 1] = char((v >> 8) & 0xFF);
    m_stream[at + 2] = char((v >> 16) & 0xFF);
    m_stream[at + 3] = char(v >> 24);
}

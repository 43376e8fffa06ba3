#pragma once
// BIFF8 records into one workbook stream: a record is its id, its size and
// its payload; a payload longer than a record may hold goes on in CONTINUE
// records. Records are built in one reused scratch buffer.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstring>
#include <string>

class TBiffWriter {
public:
    static constexpr int kMaxPayload = 8224;
    static constexpr std::uint16_t kContinue = 0x003C;

    TBiffWriter() { m_stream.reserve(1 << 16); }

    // A cell record (LABELSST, NUMBER, BLANK...): row, column, XF, then
    // valueSize bytes of value, written straight into the stream.
    void cell(std::uint16_t id, int row, int column, std::uint16_t xf, const void* value, int valueSize)
    {
        char r[10] = {char(id & 0xFF), char(id >> 8), char((6 + valueSize) & 0xFF), 0, char(row & 0xFF), char(row >> 8),
                      char(column & 0xFF), char(column >> 8), char(xf & 0xFF), char(xf >> 8)};
        m_stream.append(r, sizeof r);
        if (valueSize > 0)
            m_stream.append(static_cast<const char*>(value), size_t(valueSize));
    }

    // Starts a record; the payload helpers below fill it until end().
    TBiffWriter& begin(std::uint16_t id)
    {
        m_id = id;
        m_payload.clear(); // keeps its room
        return *this;
    }
    TBiffWriter& u8(std::uint8_t v)
    {
        m_payload.push_back(char(v));
        return *this;
    }
    TBiffWriter& u16(std::uint16_t v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        m_payload.append(b, 2);
        return *this;
    }
    TBiffWriter& u32(std::uint32_t v)
    {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        m_payload.append(b, 4);
        return *this;
    }
    TBiffWriter& f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(std::uint32_t(bits));
        return u32(std::uint32_t(bits >> 32));
    }
    TBiffWriter& bytes(QByteArrayView b)
    {
        m_payload.append(b.data(), size_t(b.size()));
        return *this;
    }
    // Text with an 8-bit length (font and sheet names) or a 16-bit length
    // (format codes), stored as Latin-1 when it fits, else as UTF-16LE.
    TBiffWriter& shortString(const QString& text) { return string(text, 1); }
    TBiffWriter& longString(const QString& text) { return string(text, 2); }

    qsizetype payloadSize() const { return qsizetype(m_payload.size()); }

    // Writes the record, continued as needed; returns its stream offset.
    qsizetype end();

    // Writes a record whose payload is already complete.
    qsizetype record(std::uint16_t id, QByteArrayView payload);

    qsizetype position() const { return qsizetype(m_stream.size()); }
    void patchU32(qsizetype offset, std::uint32_t v);
    const std::string& stream() const { return m_stream; }

private:
    TBiffWriter& string(const QString& text, int lengthBytes);

    std::uint16_t m_id = 0;
    std::string m_payload;
    std::string m_stream;
};

// True when every character of the text has a Latin-1 code, so the text is
// stored one byte per character.
bool isLatin1(const QString& text);

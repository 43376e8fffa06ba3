#pragma once
// BIFF8 records into one workbook stream: a record is its id, its size and
// its payload; a payload longer than a record may hold goes on in CONTINUE
// records. Records are built in one reused scratch buffer.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstring>

class TBiffWriter {
public:
    static constexpr int kMaxPayload = 8224;
    static constexpr std::uint16_t kContinue = 0x003C;

    TBiffWriter() { m_stream.reserve(1 << 16); }

    // Starts a record; the payload helpers below fill it until end().
    TBiffWriter& begin(std::uint16_t id)
    {
        m_id = id;
        m_payload.clear();
        return *this;
    }
    TBiffWriter& u8(std::uint8_t v)
    {
        m_payload.append(char(v));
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
        m_payload.append(b);
        return *this;
    }
    // Text with an 8-bit length (font and sheet names) or a 16-bit length
    // (format codes), stored as Latin-1 when it fits, else as UTF-16LE.
    TBiffWriter& shortString(const QString& text) { return string(text, 1); }
    TBiffWriter& longString(const QString& text) { return string(text, 2); }

    qsizetype payloadSize() const { return m_payload.size(); }

    // Writes the record, continued as needed; returns its stream offset.
    qsizetype end();

    // Writes a record whose payload is already complete.
    qsizetype record(std::uint16_t id, QByteArrayView payload);

    qsizetype position() const { return m_stream.size(); }
    void patchU32(qsizetype offset, std::uint32_t v);
    QByteArray& stream() { return m_stream; }

private:
    TBiffWriter& string(const QString& text, int lengthBytes);

    std::uint16_t m_id = 0;
    QByteArray m_payload;
    QByteArray m_stream;
};

// True when every character of the text has a Latin-1 code, so the text is
// stored one byte per character.
bool isLatin1(const QString& text);

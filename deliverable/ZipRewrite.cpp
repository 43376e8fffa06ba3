#include "deliverable/ZipRewrite.h"

#include "records/AsciiText.h"
#include "records/VantrelError.h"

#include <zlib.h>

#include <algorithm>
#include <future>
#include <thread>

namespace zipRewrite {

namespace {

constexpr quint32 kLocalSignature = 0x04034b50u;
constexpr quint32 kCentralSignature = 0x02014b50u;
constexpr quint32 kEndSignature = 0x06054b50u;
constexpr quint32 kZip64LocatorSignature = 0x07064b50u;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr qsizetype kCentralHeaderSize = 46;
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kZip64LocatorSize = 20;

// General purpose flags of the new entry: bit 2 set, bit 1 clear says "fast"
// deflate, as zip tools mark level 1.
constexpr quint16 kFastDeflateFlags = 0x0004;
constexpr quint16 kVersion20 = 20; // made by MS-DOS 2.0, needed to extract 2.0
constexpr quint16 kDeflated = 8;
constexpr quint32 kArchiveAttribute = 0x20;

quint16 get16(QByteArrayView b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

quint32 get32(QByteArrayView b, qsizetype at)
{
    return quint32(get16(b, at)) | quint32(get16(b, at + 2)) << 16;
}

void append16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void append32(QByteArray& out, quint32 v)
{
    append16(out, v & 0xFFFF);
    append16(out, v >> 16);
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

[[noreturn]] void refuse(const char* why)
{
    throw EVantrelError(QStringLiteral("the archive cannot be updated without risk to its other entries (%1); "
                                       "save the deliverable under another name")
                            .arg(QLatin1String(why)));
}

// The end of central directory record: the last signature whose comment
// length reaches exactly to the end of the file, as zip readers take it.
qsizetype findEnd(QByteArrayView b)
{
    const qsizetype size = b.size();
    if (size < kEndSize)
        return -1;
    const qsizetype lowest = qMax<qsizetype>(0, size - kEndSize - 0xFFFF);
    for (qsizetype p = size - kEndSize; p >= lowest; --p) {
        if (get32(b, p) == kEndSignature && p + kEndSize + get16(b, p + 20) == size)
            return p;
    }
    return -1;
}

} // namespace

Layout readLayout(QByteArrayView old, QByteArrayView name)
{
    Layout layout;
    if (old.isEmpty())
        return layout;
    const qsizetype end = findEnd(old);
    if (end < 0)
        refuse("no end of central directory record");
    if (end >= kZip64LocatorSize && get32(old, end - kZip64LocatorSize) == kZip64LocatorSignature)
        refuse("it uses ZIP64 records");
    const quint16 disk = get16(old, end + 4);
    const quint16 directoryDisk = get16(old, end + 6);
    const quint16 onDisk = get16(old, end + 8);
    const quint16 total = get16(old, end + 10);
    const quint32 directorySize = get32(old, end + 12);
    const quint32 directoryOffset = get32(old, end + 16);
    if (total == 0xFFFF || onDisk == 0xFFFF || directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu)
        refuse("it uses ZIP64 records");
    if (disk != 0 || directoryDisk != 0 || onDisk != total)
        refuse("it is split over several disks");
    // Offsets count from the file's start: the directory ends where the end
    // record begins. Anything else means data before the archive that its
    // offsets do not account for, or bytes between directory and end record.
    if (qint64(directoryOffset) + directorySize != end)
        refuse("its central directory is not where its end record says");
    layout.commentBegin = end + kEndSize;
    layout.commentLength = get16(old, end + 20);

    const qsizetype directoryEnd = end;
    qsizetype at = qsizetype(directoryOffset);
    layout.entries.reserve(total);
    for (quint32 i = 0; i < total; ++i) {
        if (at + kCentralHeaderSize > directoryEnd || get32(old, at) != kCentralSignature)
            refuse("a damaged central directory");
        const qsizetype nameLength = get16(old, at + 28);
        const qsizetype length = kCentralHeaderSize + nameLength + get16(old, at + 30) + get16(old, at + 32);
        if (at + length > directoryEnd)
            refuse("a damaged central directory");
        if (get16(old, at + 34) != 0)
            refuse("it is split over several disks");
        const quint32 offset = get32(old, at + 42);
        if (offset == 0xFFFFFFFFu)
            refuse("it uses ZIP64 records");
        if (qint64(offset) + kLocalHeaderSize > qint64(directoryOffset))
            refuse("an entry without its local header");
        const quint32 compressedSize = get32(old, at + 20);
        if (compressedSize == 0xFFFFFFFFu || get32(old, at + 24) == 0xFFFFFFFFu)
            refuse("it uses ZIP64 records");
        Entry entry;
        entry.compressedSize = compressedSize;
        entry.recordBegin = at;
        entry.recordLength = length;
        entry.dataBegin = qsizetype(offset);
        entry.name = old.sliced(at + kCentralHeaderSize, nameLength);
        entry.replaced = equalsIgnoringAsciiCase(entry.name, name);
        layout.entries.push_back(entry);
        at += length;
    }
    if (at != directoryEnd)
        refuse("its central directory holds more than its end record counts");

    // Each entry's bytes run to the next entry's local header or to the
    // directory, which takes in data descriptors and whatever else the maker
    // put between entries.
    std::vector<Entry*> byOffset;
    byOffset.reserve(layout.entries.size());
    for (Entry& e : layout.entries)
        byOffset.push_back(&e);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Entry* a, const Entry* b) { return a->dataBegin < b->dataBegin; });
    for (size_t i = 0; i < byOffset.size(); ++i) {
        Entry& e = *byOffset[i];
        e.dataEnd = i + 1 < byOffset.size() ? byOffset[i + 1]->dataBegin : qsizetype(directoryOffset);
        if (e.dataEnd <= e.dataBegin)
            refuse("entries that share their data");
        if (e.dataBegin + kLocalHeaderSize > e.dataEnd || get32(old, e.dataBegin) != kLocalSignature)
            refuse("an entry without its local header");
        const qsizetype headerLength =
            kLocalHeaderSize + get16(old, e.dataBegin + 26) + get16(old, e.dataBegin + 28);
        // Data that runs on into the next entry or the directory could not
        // be kept as it was once what follows it changes.
        if (e.dataBegin + headerLength + e.compressedSize > e.dataEnd)
            refuse("an entry whose data runs past its place");
    }
    layout.prefixEnd = byOffset.empty() ? qsizetype(directoryOffset) : byOffset.front()->dataBegin;
    return layout;
}

namespace {

// One piece of a deflate stream: every piece but the last ends on a byte
// boundary without the final-block mark (a sync flush), so the pieces joined
// are one stream. Each piece starts with an empty history, which costs a
// little compression at each seam and nothing else.
QByteArray deflatePiece(QByteArrayView text, bool last)
{
    z_stream zs{};
    if (deflateInit2(&zs, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EVantrelError(QStringLiteral("cannot start the compression"));
    QByteArray out;
    out.resize(qsizetype(deflateBound(&zs, uLong(text.size()))) + 16);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    // Inputs are at most 1 GiB, so the counts fit; the loop keeps any
    // remainder moving all the same.
    int rc = Z_OK;
    qsizetype in = 0;
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    do {
        const qsizetype step = qMin<qsizetype>(text.size() - in, qsizetype(1) << 30);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + in));
        zs.avail_in = uInt(step);
        in += step;
        zs.avail_out = uInt(qMin<qsizetype>(out.size() - qsizetype(zs.total_out), qsizetype(1) << 30));
        rc = deflate(&zs, in == text.size() ? flush : Z_NO_FLUSH);
    } while (in < text.size() && rc == Z_OK);
    const bool done = last ? rc == Z_STREAM_END : (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    if (!done)
        throw EVantrelError(QStringLiteral("cannot compress the text"));
    return out;
}

quint32 crcOf(QByteArrayView text)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype step = qMin<qsizetype>(text.size() - at, qsizetype(1) << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data() + at), uInt(step));
        at += step;
    }
    return quint32(crc);
}

// Below this a second thread costs more than it saves.
constexpr qsizetype kPieceMinimum = qsizetype(1) << 20;

} // namespace

NewEntry deflateEntry(QByteArray name, QByteArrayView text)
{
    NewEntry entry;
    entry.name = std::move(name);
    entry.size = text.size();
    const unsigned threads = qMax(1u, std::thread::hardware_concurrency());
    const qsizetype pieces = qBound<qsizetype>(1, text.size() / kPieceMinimum, qsizetype(threads));
    if (pieces == 1) {
        entry.crc = crcOf(text);
        entry.deflated = deflatePiece(text, true);
        return entry;
    }
    const qsizetype pieceSize = (text.size() + pieces - 1) / pieces;
    struct Piece {
        QByteArray deflated;
        quint32 crc;
        qsizetype length;
    };
    std::vector<std::future<Piece>> work;
    for (qsizetype i = 1; i < pieces; ++i) {
        const QByteArrayView part = text.sliced(i * pieceSize, qMin(pieceSize, text.size() - i * pieceSize));
        const bool last = i == pieces - 1;
        work.push_back(std::async(std::launch::async, [part, last] {
            return Piece{deflatePiece(part, last), crcOf(part), part.size()};
        }));
    }
    // The first piece on this thread; then the others in order. get() passes
    // on a worker's exception after every worker has been waited for.
    const QByteArrayView first = text.first(pieceSize);
    QByteArray deflated = deflatePiece(first, false);
    uLong crc = crcOf(first);
    std::vector<Piece> done;
    for (auto& w : work)
        w.wait();
    for (auto& w : work)
        done.push_back(w.get());
    qsizetype total = deflated.size();
    for (const Piece& p : done)
        total += p.deflated.size();
    deflated.reserve(total);
    for (const Piece& p : done) {
        deflated += p.deflated;
        crc = crc32_combine(crc, p.crc, z_off_t(p.length));
    }
    entry.crc = quint32(crc);
    entry.deflated = std::move(deflated);
    return entry;
}

namespace {

QByteArray localHeader(const NewEntry& entry)
{
    QByteArray h;
    h.reserve(kLocalHeaderSize + entry.name.size());
    append32(h, kLocalSignature);
    append16(h, kVersion20);
    append16(h, kFastDeflateFlags);
    append16(h, kDeflated);
    append16(h, 0); // time: none
    append16(h, 0); // date: none
    append32(h, entry.crc);
    append32(h, quint32(entry.deflated.size()));
    append32(h, quint32(entry.size));
    append16(h, quint32(entry.name.size()));
    append16(h, 0); // no extra field
    h += entry.name;
    return h;
}

void appendCentralRecord(QByteArray& directory, const NewEntry& entry, quint32 offset)
{
    append32(directory, kCentralSignature);
    append16(directory, kVersion20); // made by MS-DOS 2.0
    append16(directory, kVersion20);
    append16(directory, kFastDeflateFlags);
    append16(directory, kDeflated);
    append16(directory, 0);
    append16(directory, 0);
    append32(directory, entry.crc);
    append32(directory, quint32(entry.deflated.size()));
    append32(directory, quint32(entry.size));
    append16(directory, quint32(entry.name.size()));
    append16(directory, 0); // extra field
    append16(directory, 0); // comment
    append16(directory, 0); // disk
    append16(directory, 0); // internal attributes
    append32(directory, kArchiveAttribute);
    append32(directory, offset);
    directory += entry.name;
}

} // namespace

void write(QByteArrayView old, const Layout& layout, const NewEntry& entry, const Sink& sink)
{
    if (entry.size > qint64(0xFFFFFFFEu) || entry.deflated.size() > qsizetype(0xFFFFFFFEu))
        refuse("the new text would need ZIP64 records");
    // Sizes first, so that nothing is written when the result would not fit.
    qint64 position = layout.prefixEnd;
    qsizetype count = 0;
    bool placed = false;
    const qint64 newLength = kLocalHeaderSize + entry.name.size() + entry.deflated.size();
    for (const Entry& e : layout.entries) {
        if (e.replaced) {
            if (!placed) {
                position += newLength;
                ++count;
                placed = true;
            }
            continue;
        }
        position += e.dataEnd - e.dataBegin;
        ++count;
    }
    if (!placed) {
        position += newLength;
        ++count;
    }
    if (position > qint64(0xFFFFFFFEu) || count >= 0xFFFF)
        refuse("the new archive would need ZIP64 records");

    QByteArray directory;
    qint64 at = layout.prefixEnd;
    sink(old.first(layout.prefixEnd));
    const auto writeNew = [&] {
        const QByteArray header = localHeader(entry);
        appendCentralRecord(directory, entry, quint32(at));
        sink(header);
        sink(entry.deflated);
        at += header.size() + entry.deflated.size();
    };
    placed = false;
    for (const Entry& e : layout.entries) {
        if (e.replaced) {
            if (!placed)
                writeNew();
            placed = true;
            continue;
        }
        const qsizetype recordAt = directory.size();
        directory += old.sliced(e.recordBegin, e.recordLength);
        put32(directory, recordAt + 42, quint32(at));
        sink(old.sliced(e.dataBegin, e.dataEnd - e.dataBegin));
        at += e.dataEnd - e.dataBegin;
    }
    if (!placed)
        writeNew();

    QByteArray end;
    append32(end, kEndSignature);
    append16(end, 0);
    append16(end, 0);
    append16(end, quint32(count));
    append16(end, quint32(count));
    append32(end, quint32(directory.size()));
    append32(end, quint32(at));
    append16(end, quint32(layout.commentLength));
    end += old.sliced(layout.commentBegin, layout.commentLength);
    directory += end;
    if (at + directory.size() > qint64(0xFFFFFFFFu))
        refuse("the new archive would need ZIP64 records");
    sink(directory);
}

} // namespace zipRewrite

#pragma once
// Rewrites a zip archive with one entry replaced, without a zip library in
// between: every other entry's bytes (local header, data, data descriptor) are
// copied as they are and only the central directory's offsets change. A
// layout we cannot copy that faithfully (ZIP64, split archives, entries that
// share or overlap their data, offsets that do not add up) is refused before
// anything is written.

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

namespace zipRewrite {

// One central directory record of the old archive and where its entry's
// bytes lie: from its local header up to the next entry's (or the directory).
struct Entry {
    qsizetype recordBegin = 0;
    qsizetype recordLength = 0;
    qsizetype dataBegin = 0;
    qsizetype dataEnd = 0;
    bool replaced = false; // a root entry with the new entry's name, any case
    QByteArrayView name;   // as stored in the directory record
    qint64 compressedSize = 0;
};

struct Layout {
    qsizetype prefixEnd = 0;   // bytes before the first entry (a stub, junk), kept
    std::vector<Entry> entries; // in central directory order
    qsizetype commentBegin = 0;
    qsizetype commentLength = 0;
};

// Reads the layout of old for replacing the root entries named name. An empty
// old is an archive without entries. Throws EVantrelError with the reason when
// the archive cannot be rewritten faithfully.
Layout readLayout(QByteArrayView old, QByteArrayView name);

// The new entry, deflated at level 1, as a deliverable carries it.
struct NewEntry {
    QByteArray name;
    quint32 crc = 0;
    qint64 size = 0;
    QByteArray deflated;
};

// Deflates text (raw deflate, level 1) and takes its CRC-32. Large texts are
// compressed in pieces on several threads; the stream stays one valid deflate
// stream.
NewEntry deflateEntry(QByteArray name, QByteArrayView text);

using Sink = std::function<void(QByteArrayView)>;

// Writes old with the entry in the place of the first replaced entry (or after
// the others when there is none) and without the other replaced ones. Throws
// EVantrelError when the result would need ZIP64 records.
void write(QByteArrayView old, const Layout& layout, const NewEntry& entry, const Sink& sink);

} // namespace zipRewrite

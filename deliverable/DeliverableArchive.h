#pragma once
// The zip archive that carries a deliverable's one text entry, GEO_WELL.txt.
// Every operation opens the archive, does its one job and closes it again,
// also when it fails; nothing stays open between calls.

#include <QByteArray>
#include <QString>

class TDeliverableArchive {
public:
    // Largest entry the read accepts; a deliverable's text is far smaller,
    // so anything above this is a damaged or hostile archive.
    static constexpr qint64 kMaxEntrySize = qint64(1) << 30;

    // True when the file is a zip archive holding GEO_WELL.txt anywhere
    // (letter case ignored, in any folder). Never throws, never changes the file.
    static bool HasEntry(const QString& path) noexcept;

    // The bytes of the first root entry GEO_WELL.txt (letter case ignored), with
    // size and CRC-32 verified. Throws EVantrelError when the archive cannot
    // be read, the entry is missing, damaged, encrypted, uses a method other
    // than stored or deflated, or is larger than maxSize.
    static QByteArray ReadEntry(const QString& path, qint64 maxSize = kMaxEntrySize);

    // Stores text as the root entry GEO_WELL.txt, creating the archive when no
    // file exists. Every root entry of that name (any case) gives way to the
    // one new entry, which takes the first one's place; every other entry is
    // kept as it was. Throws EVantrelError naming the cause; the existing file
    // is left as it was when the save fails.
    static void WriteEntry(const QString& path, const QByteArray& text);

    // Throws the error the entry write would give for an existing file that
    // is not a readable zip archive; a missing file passes.
    static void CheckArchive(const QString& path);

    TDeliverableArchive() = delete;
};

#include "deliverable/DeliverableArchive.h"

#include "deliverable/AtomicFile.h"
#include "records/AsciiText.h"
#include "records/VantrelError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <zip.h>

#include <functional>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view kEntryName = "GEO_WELL.txt";

// A valid DOS date (1980-01-01) for libzip to write: it keeps an entry's time
// as a time_t and cannot write date 0, the "no time stamp" a deliverable
// carries. The written headers are patched to 0 afterwards.
constexpr zip_uint16_t kDosDate1980 = (1 << 5) | 1;

// Chunk size of the entry read; the result grows as data really arrives, so a
// header that lies about the size cannot make us reserve more than this ahead.
constexpr qint64 kReadChunk = 64 * 1024;

// --- Owners of libzip objects ----------------------------------------------

// zip_discard frees an archive without writing; a successful save releases
// the holder after zip_close, so every other path ends here.
struct ArchiveDiscarder {
    void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscarder>;

struct EntryCloser {
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

// A source belongs to us until libzip takes it (zip_open_from_source,
// zip_file_add, zip_file_replace succeed); then the holder is released.
struct SourceFreer {
    void operator()(zip_source_t* source) const noexcept { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFreer>;

class ZipError {
public:
    ZipError() noexcept { zip_error_init(&m_error); }
    ~ZipError() { zip_error_fini(&m_error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;

    zip_error_t* get() noexcept { return &m_error; }
    int code() const noexcept { return zip_error_code_zip(&m_error); }
    QString text() { return QString::fromLocal8Bit(zip_error_strerror(&m_error)); }

private:
    zip_error_t m_error;
};

QString archiveError(zip_t* archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

QString entryError(zip_file_t* file)
{
    return QString::fromLocal8Bit(zip_file_strerror(file));
}

// --- Names -----------------------------------------------------------------

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    return equalsIgnoringAsciiCase(QByteArrayView(a.data(), qsizetype(a.size())),
                                   QByteArrayView(b.data(), qsizetype(b.size())));
}

bool isFolder(std::string_view name) noexcept
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// Entry test rule: the whole name, or else the part after the last folder
// separator. Archives made on Windows sometimes use '\' as separator.
bool matchesAnywhere(std::string_view name) noexcept
{
    if (isFolder(name))
        return false;
    if (equalsIgnoringCase(name, kEntryName))
        return true;
    const std::size_t slash = name.find_last_of("/\\");
    return slash != std::string_view::npos && equalsIgnoringCase(name.substr(slash + 1), kEntryName);
}

std::string_view rawName(zip_t* archive, zip_uint64_t index) noexcept
{
    // Raw bytes: no code-page guessing, so the comparison sees what is stored.
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    return name ? std::string_view(name) : std::string_view();
}

// The root entry the read takes: the first named GEO_WELL.txt in any letter
// case.
zip_int64_t findRootEntry(zip_t* archive) noexcept
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (equalsIgnoringCase(rawName(archive, zip_uint64_t(i)), kEntryName))
            return i;
    }
    return -1;
}

// --- Opening ---------------------------------------------------------------

QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// Opens the archive through a file source so that a failure keeps the system
// error text ("No such file or directory") next to libzip's own.
ArchivePtr openArchive(const QByteArray& fileName, int flags, ZipError& error)
{
    SourcePtr source(zip_source_file_create(fileName.constData(), 0, -1, error.get()));
    if (!source)
        return nullptr;
    ArchivePtr archive(zip_open_from_source(source.get(), flags, error.get()));
    if (archive)
        source.release(); // the archive owns it now
    return archive;
}

// libzip opens an empty file as an empty archive; for a deliverable an empty
// file is not an archive at all, and saving into it would silently make one.
bool isEmptyFile(const QFileInfo& info)
{
    return info.isFile() && info.size() == 0;
}

ArchivePtr openForReading(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EVantrelError(QStringLiteral("Cannot open the archive %1: the file does not exist").arg(quoted(path)));
    if (isEmptyFile(info))
        throw EVantrelError(QStringLiteral("The file %1 is not a zip archive: the file is empty").arg(quoted(path)));
    ZipError error;
    ArchivePtr archive = openArchive(QFile::encodeName(path), ZIP_RDONLY, error);
    if (!archive) {
        if (error.code() == ZIP_ER_NOZIP)
            throw EVantrelError(QStringLiteral("The file %1 is not a zip archive: %2").arg(quoted(path), error.text()));
        throw EVantrelError(QStringLiteral("Cannot open the archive %1: %2").arg(quoted(path), error.text()));
    }
    return archive;
}

// --- Reading ---------------------------------------------------------------

QString damaged(const QString& path, const QString& why)
{
    return QStringLiteral("The entry %1 in the archive %2 is damaged: %3")
        .arg(QString::fromLatin1(kEntryName.data(), qsizetype(kEntryName.size())), quoted(path), why);
}

void checkReadable(const QString& path, const zip_stat_t& stat, qint64 maxSize)
{
    const QString entry = QString::fromLatin1(kEntryName.data(), qsizetype(kEntryName.size()));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw EVantrelError(QStringLiteral("The entry %1 in the archive %2 is encrypted, and no password is known")
                                .arg(entry, quoted(path)));
    // The deliverable format uses deflate; stored entries cost nothing extra.
    // Other methods would depend on how libzip happens to be built.
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method != ZIP_CM_STORE
        && stat.comp_method != ZIP_CM_DEFLATE)
        throw EVantrelError(QStringLiteral("The entry %1 in the archive %2 uses compression method %3, which "
                                           "cannot be inflated")
                                .arg(entry, quoted(path))
                                .arg(stat.comp_method));
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(maxSize))
        throw EVantrelError(QStringLiteral("The entry %1 in the archive %2 is too large (%3 bytes, at most %4)")
                                .arg(entry, quoted(path))
                                .arg(stat.size)
                                .arg(maxSize));
}


// --- Finishing the written entry --------------------------------------------

quint16 get16(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

quint32 get32(const QByteArray& b, qsizetype at)
{
    return quint32(get16(b, at)) | quint32(get16(b, at + 2)) << 16;
}

void put16(QByteArray& b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// libzip writes version made by 6.3 and cannot write DOS date 0; the entry
// carries "made by MS-DOS 2.0" and no time stamp. Patched in the new archive's
// bytes before they reach the disk. The entry, which libzip added at the end
// of the central directory, is also moved to the place of the entry it
// replaces there.
void finishEntryHeaders(QByteArray& zip, int wantedPosition)
{
    const auto broken = [](const char* why) {
        return EVantrelError(QStringLiteral("the new archive is malformed: %1").arg(QLatin1String(why)));
    };
    const qsizetype size = zip.size();
    const qsizetype tailStart = size - qMin<qsizetype>(size, 22 + 0xFFFF);
    qsizetype eocd = -1;
    for (qsizetype p = size - 22; p >= tailStart; --p) {
        if (zip[p] == 'P' && zip[p + 1] == 'K' && zip[p + 2] == 5 && zip[p + 3] == 6
            && p + 22 + get16(zip, p + 20) == size) {
            eocd = p;
            break;
        }
    }
    if (eocd < 0)
        throw broken("no end of central directory");
    const quint32 cdSize = get32(zip, eocd + 12);
    const quint32 cdOffset = get32(zip, eocd + 16);
    if (get16(zip, eocd + 10) == 0xFFFF || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu)
        return; // ZIP64 archive: beyond what a deliverable holds; left as libzip wrote it
    if (qint64(cdOffset) + cdSize > eocd)
        throw broken("short central directory");
    QByteArray cd = zip.mid(cdOffset, cdSize);
    struct Record {
        qsizetype at, length;
    };
    std::vector<Record> records;
    qsizetype ours = -1;
    for (qsizetype at = 0; at + 46 <= cd.size();) {
        if (get32(cd, at) != 0x02014b50u)
            throw broken("bad central directory record");
        const qsizetype length = 46 + get16(cd, at + 28) + get16(cd, at + 30) + get16(cd, at + 32);
        if (at + length > cd.size())
            throw broken("bad central directory record");
        if (cd.mid(at + 46, get16(cd, at + 28)) == QByteArray(kEntryName.data(), qsizetype(kEntryName.size())))
            ours = qsizetype(records.size()); // the last one: the entry just added
        records.push_back({at, length});
        at += length;
    }
    if (ours < 0)
        throw broken("the entry was not written");
    const Record rec = records[size_t(ours)];
    put16(cd, rec.at + 4, 20);  // version made by: MS-DOS, 2.0
    put16(cd, rec.at + 12, 0);  // time
    put16(cd, rec.at + 14, 0);  // date
    const quint32 localOffset = get32(cd, rec.at + 42);
    if (qint64(localOffset) + 30 > cdOffset)
        throw broken("bad local header offset");
    if (wantedPosition >= 0 && wantedPosition < ours) {
        // Records can be listed in any order; only their offsets matter.
        const QByteArray moved = cd.mid(rec.at, rec.length);
        cd.remove(rec.at, rec.length);
        cd.insert(records[size_t(wantedPosition)].at, moved);
    }
    std::memset(zip.data() + localOffset + 10, 0, 4); // local header time and date
    std::memcpy(zip.data() + cdOffset, cd.constData(), size_t(cd.size()));
}

// The root entries the write replaces: every one named GEO_WELL.txt in any
// letter case. The read takes the first; leaving a second behind would let
// other zip tools show stale records after a save.
std::vector<zip_uint64_t> rootEntries(zip_t* archive)
{
    std::vector<zip_uint64_t> found;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (equalsIgnoringCase(rawName(archive, zip_uint64_t(i)), kEntryName))
            found.push_back(zip_uint64_t(i));
    }
    return found;
}

QByteArray readWhole(const QString& file, const std::function<EVantrelError(const QString&)>& failed)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw failed(f.errorString());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw failed(f.errorString());
    return bytes;
}

// Everything libzip wrote into a buffer source, read back out of it.
QByteArray sourceBytes(zip_source_t* source)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(source) != 0)
        return {};
    QByteArray bytes;
    if (zip_source_stat(source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        bytes.reserve(qsizetype(stat.size));
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_source_read(source, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0)
                bytes.clear();
            break;
        }
        bytes.append(buffer, qsizetype(got));
    }
    zip_source_close(source);
    return bytes;
}

} // namespace

bool TDeliverableArchive::HasEntry(const QString& path) noexcept
{
    try {
        const QFileInfo info(path);
        if (!info.exists() || isEmptyFile(info))
            return false;
        ZipError error;
        const ArchivePtr archive = openArchive(QFile::encodeName(path), ZIP_RDONLY, error);
        if (!archive)
            return false;
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            if (matchesAnywhere(rawName(archive.get(), zip_uint64_t(i))))
                return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

QByteArray TDeliverableArchive::ReadEntry(const QString& path, qint64 maxSize)
{
    const ArchivePtr archive = openForReading(path);
    const zip_int64_t index = findRootEntry(archive.get());
    if (index < 0)
        throw EVantrelError(QStringLiteral("The archive %1 holds no entry GEO_WELL.txt at its root").arg(quoted(path)));

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) != 0)
        throw EVantrelError(damaged(path, archiveError(archive.get())));
    checkReadable(path, stat, maxSize);

    const EntryPtr entry(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!entry)
        throw EVantrelError(damaged(path, archiveError(archive.get())));

    // Read until the data ends, never past the declared size or the limit:
    // the declared size is what was checked above, more is a damaged entry.
    // Memory is reserved up front only as far as the compressed data can
    // really inflate (deflate expands at most about 1032 to 1), so a header
    // that lies about the size cannot make us reserve much ahead.
    const bool sizeKnown = (stat.valid & ZIP_STAT_SIZE) != 0;
    const qint64 limit = sizeKnown ? qint64(stat.size) : maxSize;
    qint64 plausible = limit;
    if (stat.valid & ZIP_STAT_COMP_SIZE)
        plausible = qMin(limit, qint64(stat.comp_size) * 1032 + kReadChunk);
    QByteArray data;
    data.reserve(qMax<qint64>(qMin(plausible, limit), 0) + 1);
    for (;;) {
        // One byte beyond the limit is asked for on purpose: getting it proves
        // the entry is longer than declared; getting end of data makes libzip
        // run its own size and CRC check.
        const qint64 wanted = qMin(qMax(kReadChunk, qint64(data.capacity() - data.size())), limit - qint64(data.size()) + 1);
        const qsizetype at = data.size();
        data.resize(at + qsizetype(wanted));
        const zip_int64_t got = zip_fread(entry.get(), data.data() + at, zip_uint64_t(wanted));
        if (got < 0)
            throw EVantrelError(damaged(path, entryError(entry.get())));
        data.resize(at + qsizetype(got));
        if (got == 0)
            break;
        if (qint64(data.size()) > limit) {
            if (sizeKnown)
                throw EVantrelError(damaged(path, QStringLiteral("it holds more data than its header declares")));
            throw EVantrelError(QStringLiteral("The entry GEO_WELL.txt in the archive %1 is too large (more than %2 "
                                               "bytes)")
                                    .arg(quoted(path))
                                    .arg(maxSize));
        }
    }

    if (sizeKnown && zip_uint64_t(data.size()) != stat.size)
        throw EVantrelError(damaged(path, QStringLiteral("it holds %1 bytes where its header declares %2")
                                              .arg(data.size())
                                              .arg(stat.size)));
    // libzip has checked the CRC-32 at the end of the data; a mismatch made
    // the last read fail above.
    return data;
}

void TDeliverableArchive::CheckArchive(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        openForReading(path);
}

void TDeliverableArchive::WriteEntry(const QString& path, const QByteArray& text)
{
    QFileInfo info(path);
    // Through a link, save into the file it names: the replacing rename would
    // otherwise turn the link itself into a plain file.
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    info = QFileInfo(target);
    const bool exists = info.exists();
    if (exists && !info.isFile())
        throw EVantrelError(QStringLiteral("Cannot save to %1: it is not a file").arg(quoted(path)));
    if (isEmptyFile(info))
        throw EVantrelError(QStringLiteral("The file %1 is not a zip archive: the file is empty").arg(quoted(path)));
    if (exists)
        openForReading(target); // a file that is not an archive stays untouched
    // The save replaces the file by renaming a new one over it, which the
    // system allows for a read-only file too (and root passes every access
    // test), so the file's own permission bits decide.
    if (exists && (!info.permissions().testFlag(QFileDevice::WriteOwner) || !info.isWritable()))
        throw EVantrelError(QStringLiteral("Cannot save to %1: the file is read-only").arg(quoted(path)));

    const auto failed = [&](const QString& what) {
        return EVantrelError(QStringLiteral("Cannot save to %1: %2").arg(quoted(path), what));
    };

    // The new archive is made in memory from the old one's bytes and only then
    // written to disk, through a work file renamed over the target: a save
    // that fails or is killed half-way leaves the old deliverable byte for
    // byte as it was, and the header fields libzip cannot write are set
    // before anyone sees the file.
    const QByteArray original = exists ? readWhole(target, failed) : QByteArray();
    ZipError error;
    SourcePtr buffer(zip_source_buffer_create(original.isEmpty() ? nullptr : original.constData(),
                                              zip_uint64_t(original.size()), 0, error.get()));
    if (!buffer)
        throw failed(error.text());
    ArchivePtr archive(zip_open_from_source(buffer.get(), exists ? 0 : ZIP_CREATE | ZIP_TRUNCATE, error.get()));
    if (!archive)
        throw failed(error.text());
    // One reference for the archive, one kept to read the result back.
    zip_source_keep(buffer.get());
    const auto fail = [&](const QString& what) {
        return failed(QStringLiteral("%1: %2").arg(what, archiveError(archive.get())));
    };

    // The text must stay alive until zip_close has written it, which it does:
    // the caller holds it for the whole call.
    SourcePtr source(zip_source_buffer(archive.get(), text.constData(), zip_uint64_t(text.size()), 0));
    if (!source)
        throw fail(QStringLiteral("cannot take the text"));

    // Replaced entries are deleted and the new one added rather than replaced:
    // libzip 1.7 takes "deflate" on an entry that was deflated as "unchanged"
    // and drops the level. The new entry takes the first one's place in the
    // directory afterwards.
    const std::vector<zip_uint64_t> old = rootEntries(archive.get());
    for (zip_uint64_t index : old) {
        if (zip_delete(archive.get(), index) != 0)
            throw fail(QStringLiteral("cannot replace the entry"));
    }
    const zip_int64_t index = zip_file_add(archive.get(), kEntryName.data(), source.get(), 0);
    if (index < 0)
        throw fail(QStringLiteral("cannot add the entry"));
    source.release();
    const zip_uint64_t entry = zip_uint64_t(index);

    // The rest of the entry as a deliverable carries it: level 1, no
    // password, the DOS archive attribute, no comment or extra fields.
    if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, 1) != 0
        || zip_file_set_encryption(archive.get(), entry, ZIP_EM_NONE, nullptr) != 0
        || zip_file_set_external_attributes(archive.get(), entry, 0, ZIP_OPSYS_DOS, 0x20) != 0
        || zip_file_set_dostime(archive.get(), entry, 0, kDosDate1980, 0) != 0)
        throw fail(QStringLiteral("cannot set the entry's properties"));

    if (zip_close(archive.get()) != 0)
        throw fail(QStringLiteral("cannot write the archive"));
    archive.release(); // zip_close has freed it

    QByteArray zip = sourceBytes(buffer.get());
    if (zip.isEmpty())
        throw failed(QStringLiteral("cannot read the new archive back"));
    try {
        finishEntryHeaders(zip, old.empty() ? -1 : int(old.front()));
        atomicFile::replace(target, zip);
    } catch (const EVantrelError& e) {
        throw failed(e.message());
    }
}

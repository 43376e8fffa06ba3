#include "deliverable/DeliverableArchive.h"

#include "deliverable/AtomicFile.h"
#include "deliverable/ZipRewrite.h"
#include "records/AsciiText.h"
#include "records/VantrelError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kEntryName = "GEO_WELL.txt";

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

namespace {
struct DecompressorFreer {
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// A deflated entry inflated in one call into a buffer of its declared size,
// which is several times faster than libzip's stream through zlib. Only an
// entry that inflates cleanly comes back: its stream uses exactly the
// compressed bytes and gives exactly the declared size with the declared
// CRC-32, which is everything the stream read checks. Anything else, and
// anything unusual, gets nothing, and the stream read then finds and words
// the fault as before.
std::optional<QByteArray> inflateWhole(zip_t* archive, zip_int64_t index, const zip_stat_t& stat)
{
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((stat.valid & kNeeded) != kNeeded || stat.comp_method != ZIP_CM_DEFLATE || stat.size == 0
        || stat.comp_size == 0)
        return std::nullopt;
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return std::nullopt;
    // A size the compressed data cannot reach is a lying header: no buffer for it.
    // Nor for compressed data far larger than what it inflates to (deflate
    // expands nothing by much): a header may claim gigabytes the file lacks,
    // and the stream read copes with such an entry without reserving them.
    if (stat.size > stat.comp_size * 1032 + zip_uint64_t(kReadChunk)
        || stat.comp_size > stat.size * 2 + zip_uint64_t(kReadChunk)
        || stat.size > zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2)
        || stat.comp_size > zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2))
        return std::nullopt;
    const EntryPtr raw(zip_fopen_index(archive, zip_uint64_t(index), ZIP_FL_COMPRESSED));
    if (!raw)
        return std::nullopt;
    QByteArray compressed(qsizetype(stat.comp_size), Qt::Uninitialized);
    qsizetype have = 0;
    while (have < compressed.size()) {
        const zip_int64_t got = zip_fread(raw.get(), compressed.data() + have, zip_uint64_t(compressed.size() - have));
        if (got <= 0)
            return std::nullopt;
        have += qsizetype(got);
    }
    const std::unique_ptr<libdeflate_decompressor, DecompressorFreer> inflater(libdeflate_alloc_decompressor());
    if (!inflater)
        return std::nullopt;
    QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
    size_t used = 0;
    size_t made = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        inflater.get(), compressed.constData(), size_t(compressed.size()), data.data(), size_t(data.size()), &used, &made);
    if (result != LIBDEFLATE_SUCCESS || used != size_t(compressed.size()) || made != size_t(data.size()))
        return std::nullopt;
    if (libdeflate_crc32(0, data.constData(), size_t(data.size())) != stat.crc)
        return std::nullopt;
    return data;
}

// The names a reader lists in archive bytes, in its order; nothing when it
// cannot open them.
std::optional<std::vector<QByteArray>> readerNamesOf(const QByteArray& bytes)
{
    ZipError error;
    SourcePtr source(zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, error.get()));
    if (!source)
        return std::nullopt;
    const ArchivePtr archive(zip_open_from_source(source.get(), ZIP_RDONLY, error.get()));
    if (!archive)
        return std::nullopt;
    source.release(); // the archive owns it now
    std::vector<QByteArray> names;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string_view name = rawName(archive.get(), zip_uint64_t(i));
        names.emplace_back(name.data(), qsizetype(name.size()));
    }
    return names;
}
} // namespace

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

    if (std::optional<QByteArray> whole = inflateWhole(archive.get(), index, stat))
        return *std::move(whole);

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
    // A file that is not an archive stays untouched. The names the reader
    // sees are kept to hold the rewrite to the same reading of the archive.
    std::vector<QByteArray> readerNames;
    if (exists) {
        const ArchivePtr archive = openForReading(target);
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const std::string_view name = rawName(archive.get(), zip_uint64_t(i));
            readerNames.emplace_back(name.data(), qsizetype(name.size()));
        }
    }
    // The save replaces the file by renaming a new one over it, which the
    // system allows for a read-only file too (and root passes every access
    // test), so the file's own permission bits decide.
    if (exists && (!info.permissions().testFlag(QFileDevice::WriteOwner) || !info.isWritable()))
        throw EVantrelError(QStringLiteral("Cannot save to %1: the file is read-only").arg(quoted(path)));

    const auto failed = [&](const QString& what) {
        return EVantrelError(QStringLiteral("Cannot save to %1: %2").arg(quoted(path), what));
    };

    // The new archive is written beside the old one from the old one's
    // bytes and renamed over it: a save that fails or is killed half-way
    // leaves the old deliverable byte for byte as it was. Entries other than
    // ours are copied as raw bytes, never decoded and encoded again.
    const QByteArray original = exists ? readWhole(target, failed) : QByteArray();
    try {
        const QByteArrayView name(kEntryName.data(), qsizetype(kEntryName.size()));
        const zipRewrite::Layout layout = zipRewrite::readLayout(original, name);
        // Bytes that allow more than one reading (several end records, say)
        // could make the rewrite keep entries other than those a reader
        // shows; such an archive is not rewritten.
        const bool sameEntries = std::equal(layout.entries.begin(), layout.entries.end(), readerNames.begin(),
                                            readerNames.end(), [](const zipRewrite::Entry& e, const QByteArray& n) {
                                                return e.name == n;
                                            });
        if (!sameEntries)
            throw EVantrelError(QStringLiteral("the archive cannot be updated without risk to its other entries (its "
                                               "directory can be read in more than one way); save the deliverable "
                                               "under another name"));
        const zipRewrite::NewEntry entry = zipRewrite::deflateEntry(name.toByteArray(), text);
        // What a reader should list afterwards: the old entries with ours in
        // the first replaced one's place (or last), the other replaced ones gone.
        std::vector<QByteArray> expected;
        bool placed = false;
        for (const zipRewrite::Entry& e : layout.entries) {
            if (!e.replaced)
                expected.push_back(e.name.toByteArray());
            else if (!placed)
                expected.push_back(entry.name);
            placed = placed || e.replaced;
        }
        if (!placed)
            expected.push_back(entry.name);
        QByteArray written;
        zipRewrite::write(original, layout, entry, [&written](QByteArrayView bytes) { written.append(bytes); });
        // Bytes kept from the old archive (gaps, stray end records) can make a
        // reader take the new one differently; such a result is not saved.
        if (readerNamesOf(written) != expected)
            throw EVantrelError(QStringLiteral("the archive cannot be updated without risk to its other entries (its "
                                               "directory can be read in more than one way); save the deliverable "
                                               "under another name"));
        atomicFile::Writer out(target);
        out.write(written);
        out.commit();
    } catch (const EVantrelError& e) {
        throw failed(e.message());
    }
}

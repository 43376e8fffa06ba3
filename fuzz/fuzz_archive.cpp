// Opens any bytes as a deliverable archive. Property: the entry read never
// gives more than asked for, fails only with EVantrelError, and succeeds only
// on an archive that the entry check accepts too.

#include "deliverable/DeliverableArchive.h"
#include "records/VantrelError.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString& archivePath()
{
    // One folder for the whole run, in memory where there is /dev/shm.
    static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/vantrel-fuzz-XXXXXX")
                                                                      : QString());
    static const QString path = dir.filePath(QStringLiteral("input.zip"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::abort();
    }
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = archivePath();
    writeFile(path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    const bool has = TDeliverableArchive::HasEntry(path);
    // A small limit, so that the size check is met as well as the content.
    for (const qint64 maxSize : {qint64(64), TDeliverableArchive::kMaxEntrySize}) {
        QByteArray entry;
        try {
            entry = TDeliverableArchive::ReadEntry(path, maxSize);
        } catch (const EVantrelError&) {
            continue;
        }
        if (entry.size() > maxSize) {
            std::fprintf(stderr, "entry of %lld bytes read with a limit of %lld\n", static_cast<long long>(entry.size()),
                         static_cast<long long>(maxSize));
            std::abort();
        }
        if (!has) {
            std::fprintf(stderr, "entry read from an archive the check refused\n");
            std::abort();
        }
    }
    return 0;
}

// Saves a fixed table onto any bytes as the target archive. Property: the save
// either fails with EVantrelError and leaves the file byte for byte as it was,
// or leaves exactly one root entry GEO_WELL.txt (any case) holding the table's
// text, in the first old one's place, and every other entry as it was: same
// names in the same order, same raw (still compressed) bytes, same CRC and
// sizes. The archives are read back with libzip, not with the save's own code.

#include "deliverable/DeliverableArchive.h"
#include "records/AsciiText.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/vantrel-fuzz-XXXXXX")
                                                                      : QString());
    if (!dir.isValid())
        fail("no temporary folder");
    return dir;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read the file back");
    return file.readAll();
}

// A document of a few records, loaded once; its text is what every save writes.
struct Document {
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    QByteArray text;
    Document()
    {
        const QString seed = folder().filePath(QStringLiteral("seed.zip"));
        TDeliverableArchive::WriteEntry(seed, "T0600000001\tMW-1\tACT\t5/6/2022\t\t12.5\t0.3\t40\tsteady\t\r\n"
                                              "T0600000001\tMW-2\tDRY\t5/7/2022\t\t\t\t\t\t\r\n"
                                              "T0600000002\tMW-10\tNOP\t1/2/2021\t3.25\t3.5\t\t35\tsheen seen\tY\r\n");
        dm.LoadTabDelimited(seed);
        const QString copy = folder().filePath(QStringLiteral("copy.zip"));
        dm.SaveDeliverable(copy);
        text = TDeliverableArchive::ReadEntry(copy);
        if (text.isEmpty())
            fail("the fixed table wrote no text");
    }
};

struct EntryView {
    QByteArray name;
    QByteArray raw; // compressed bytes as stored
    zip_uint32_t crc;
    zip_uint64_t size;
    zip_uint16_t method;
};

bool isRootEntry(const QByteArray& name)
{
    return equalsIgnoringAsciiCase(name, QByteArrayView("GEO_WELL.txt"));
}

// Every entry as libzip lists it, or nothing when libzip cannot read the
// archive. Entries whose raw bytes libzip cannot give are compared by name only.
std::optional<std::vector<EntryView>> entriesOf(const QByteArray& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return std::nullopt;
    }
    std::vector<EntryView> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        EntryView e{};
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        e.name = name ? QByteArray(name) : QByteArray();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) == 0) {
            e.crc = st.crc;
            e.size = st.size;
            e.method = st.comp_method;
            // Raw data of a few kilobytes at most: enough to see a changed byte.
            if ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size < 1 << 16) {
                if (zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), ZIP_FL_COMPRESSED)) {
                    e.raw.resize(qsizetype(st.comp_size));
                    const zip_int64_t got = zip_fread(f, e.raw.data(), st.comp_size);
                    e.raw.resize(got < 0 ? 0 : qsizetype(got));
                    zip_fclose(f);
                }
            }
        }
        entries.push_back(std::move(e));
    }
    zip_discard(archive);
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Document document;
    const QString path = folder().filePath(QStringLiteral("target.zip"));
    const QByteArray before(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    writeFile(path, before);

    try {
        document.dm.SaveDeliverable(path);
    } catch (const EVantrelError&) {
        if (readFile(path) != before)
            fail("a refused save changed the file");
        return 0;
    }

    const QByteArray after = readFile(path);
    if (TDeliverableArchive::ReadEntry(path) != document.text)
        fail("the saved entry does not hold the table's text");
    const std::optional<std::vector<EntryView>> newEntries = entriesOf(after);
    if (!newEntries)
        fail("libzip cannot read the saved archive");
    int roots = 0;
    for (const EntryView& e : *newEntries)
        roots += isRootEntry(e.name) ? 1 : 0;
    if (roots != 1)
        fail("the saved archive does not hold exactly one root GEO_WELL.txt");

    // The old archive was read before the save (the save refuses what libzip
    // cannot open), so libzip lists it too.
    const std::optional<std::vector<EntryView>> oldEntries = entriesOf(before);
    if (!oldEntries)
        fail("a save went ahead on an archive libzip cannot read");
    std::vector<const EntryView*> expected;
    bool placed = false;
    for (const EntryView& e : *oldEntries) {
        if (isRootEntry(e.name)) {
            if (!placed)
                expected.push_back(nullptr); // the new entry's place
            placed = true;
            continue;
        }
        expected.push_back(&e);
    }
    if (!placed)
        expected.push_back(nullptr);
    if (expected.size() != newEntries->size())
        fail("the saved archive lost or gained entries");
    for (size_t i = 0; i < expected.size(); ++i) {
        const EntryView& now = (*newEntries)[i];
        if (!expected[i]) {
            if (now.name != "GEO_WELL.txt")
                fail("the new entry is not in the first old one's place");
            continue;
        }
        const EntryView& was = *expected[i];
        if (now.name != was.name || now.crc != was.crc || now.size != was.size || now.method != was.method
            || now.raw != was.raw)
            fail("an entry other than GEO_WELL.txt changed");
    }
    return 0;
}

/*
 * Checks the deliverable archive layer: finding, reading and replacing the GEO_WELL.txt entry of a
 * ZIP file. Archives are built byte by byte with forged headers, or made by the zip tool and
 * Python's zipfile, and results are judged by unzip, a Python script and the layer's own read.
 * Write checks cover new files, replacement beside entries that must stay byte for byte, long
 * names, links, owner and mode. They also cover failures that must leave the old file untouched:
 * read-only files, a size limit, a full private tmpfs, and saves killed at random moments. Read
 * checks cover damaged, truncated and unsupported archives, which must raise an error and never
 * yield wrong text.
 */
#include "deliverable/AtomicFile.h"
#include "deliverable/DeliverableArchive.h"
#include "records/VantrelError.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QThread>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sched.h>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// --- Archives built byte by byte -------------------------------------------

QByteArray rawDeflate(const QByteArray& data)
{
    // ZIP stores raw deflate: window bits -15 leave out the zlib header and checksum. The buffer
    // is sized by deflateBound, so one Z_FINISH call can end the stream, and anything short of
    // Z_STREAM_END gives an empty array.
    z_stream zs{};
    if (deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
}

quint32 crcOf(const QByteArray& data)
{
    // zlib's CRC-32 starting from 0, the checksum ZIP headers carry for uncompressed content.
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// One entry for buildArchive. method 0 is stored and 8 is deflate, and any other number is written
// as given. Each optional, when set, replaces the value derived from content, so a header can
// disagree with its data.
struct RawEntry {
    RawEntry(QByteArray n, QByteArray c, quint16 m, quint16 f = 0, std::optional<quint32> crcValue = {},
             std::optional<quint32> size = {}, std::optional<QByteArray> data = {})
        : name(std::move(n)), content(std::move(c)), method(m), flags(f), crc(crcValue), declaredSize(size),
          payload(std::move(data))
    {
    }
    QByteArray name;
    QByteArray content;
    quint16 method;
    quint16 flags;
    std::optional<quint32> crc;          // none: the content's CRC-32
    std::optional<quint32> declaredSize; // none: the content's length
    std::optional<QByteArray> payload;   // none: content, deflated when method is 8
};

void put16(QByteArray& out, quint32 v)
{
    // Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12.
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 v)
{
    // The low 16 bits go first, which keeps the whole value little-endian.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A plain PKZIP archive: local headers with data, central directory, end record.
QByteArray buildArchive(const QList<RawEntry>& entries)
{
    // out collects local headers with their data. central collects directory records, which follow
    // all the data once every offset is known.
    QByteArray out;
    QByteArray central;
    for (const RawEntry& e : entries) {
        const QByteArray payload = e.payload ? *e.payload : (e.method == 8 ? rawDeflate(e.content) : e.content);
        const quint32 crc = e.crc ? *e.crc : crcOf(e.content);
        const quint32 size = e.declaredSize ? *e.declaredSize : quint32(e.content.size());
        // The local header starts at the current length of out. The directory record stores this
        // offset so readers can find the header.
        const quint32 offset = quint32(out.size());
        // The fields from version needed through extra field length are the same in the local
        // header and the directory record, so one lambda writes both. The compressed size is the
        // payload's length, while the uncompressed size is the declared one, which may disagree on
        // purpose.
        const auto common = [&](QByteArray& h) {
            put16(h, 20);
            put16(h, e.flags);
            put16(h, e.method);
            put16(h, 0); // time
            put16(h, 0x21); // 1980-01-01
            put32(h, crc);
            put32(h, quint32(payload.size()));
            put32(h, size);
            put16(h, quint32(e.name.size()));
            put16(h, 0); // extra field length
        };
        // Local header: signature, shared fields, name, data. Its fixed part is 30 bytes, so the
        // data starts at 30 plus the name length.
        put32(out, 0x04034b50);
        common(out);
        out += e.name;
        out += payload;

        // Directory record: signature, version made by, shared fields, then comment length, disk,
        // internal and external attributes, and the local header offset. Its fixed part is 46
        // bytes, with the CRC at 16, the name length at 28 and the offset at 42.
        put32(central, 0x02014b50);
        put16(central, 20); // made by MS-DOS, 2.0
        common(central);
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0x20);
        put32(central, offset);
        central += e.name;
    }
    // End record, 22 bytes: signature, two disk numbers, entry counts for this disk and in all,
    // directory size, directory offset and a zero comment length. The counts sit at 8, the size at
    // 12 and the offset at 16.
    const quint32 centralOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

// --- Files and tools -------------------------------------------------------

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A failed ASSERT returns only from this helper, so the caller goes on and the failure also
    // shows up later as a mismatch.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

RunResult run(const QString& program, const QStringList& args, const QString& workDir = QString())
{
    // Both waits have no time limit. exitCode stays -1 when the program cannot start or does not
    // exit normally, so a missing tool or a crash fails the exit code checks.
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(-1))
        return r;
    p.waitForFinished(-1);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// What Python's zipfile sees in an archive, entry by entry, plus the extra
// field length of each local header (zipfile only exposes the central one).
const char* const kInspect = R"PY(
import json, struct, sys, zipfile
path = sys.argv[1]
raw = open(path, 'rb').read()
out = []
with zipfile.ZipFile(path) as z:
    for i in z.infolist():
        lh = raw[i.header_offset:i.header_offset + 30]
        out.append(dict(name=i.filename, method=i.compress_type, date=list(i.date_time),
                        attr=i.external_attr, system=i.create_system, made=i.create_version,
                        needed=i.extract_version, flags=i.flag_bits, crc=i.CRC, size=i.file_size,
                        csize=i.compress_size, extra=i.extra.hex(), comment=i.comment.hex(),
                        localExtra=struct.unpack('<H', lh[28:30])[0],
                        data=z.read(i.filename).hex()))
print(json.dumps(out))
)PY";

QJsonArray inspect(const QString& path)
{
    // The script goes in as -c text with the archive path as its argument. The parse gives an
    // empty array when the script fails, and EXPECT lets the caller go on to report the mismatch.
    const RunResult r = run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kInspect), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array();
}

QStringList entryNames(const QJsonArray& entries)
{
    QStringList names;
    for (const QJsonValue& v : entries)
        names << v.toObject().value(QStringLiteral("name")).toString();
    return names;
}

QByteArray entryData(const QJsonObject& entry)
{
    return QByteArray::fromHex(entry.value(QStringLiteral("data")).toString().toLatin1());
}

// Makes an archive with Python's zipfile: pairs of name and content, stored
// or deflated. Contents go through files, as they may outgrow a command line.
void pythonArchive(const QString& path, bool deflated, const QList<std::pair<QString, QByteArray>>& files)
{
    QTemporaryDir sources;
    ASSERT_TRUE(sources.isValid());
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1], 'w', int(sys.argv[2]))\n"
                                    "for i in range(3, len(sys.argv), 2):\n"
                                    "    z.writestr(sys.argv[i], open(sys.argv[i + 1], 'rb').read())\n"
                                    "z.close()\n"),
                     path, deflated ? QStringLiteral("8") : QStringLiteral("0")};
    for (const auto& [name, content] : files) {
        // Sources are named by the current argument count, which grows by two per pair, so no two
        // share a name. The script reads name and source pairs starting from argv[3], with 8 or 0
        // as the zipfile compression constant.
        const QString source = sources.filePath(QString::number(args.size()));
        writeAll(source, content);
        args << name << source;
    }
    const RunResult r = run(QStringLiteral("python3"), args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// Runs op, expects EVantrelError whose message holds every fragment.
void expectError(const std::function<void()>& op, const QStringList& fragments, const std::string& what)
{
    // Only EVantrelError counts as the expected failure, and any other exception leaves this
    // helper. Fragments are matched without regard to letter case.
    try {
        op();
        ADD_FAILURE() << what << ": no error raised";
    } catch (const EVantrelError& e) {
        for (const QString& f : fragments)
            EXPECT_TRUE(e.message().contains(f, Qt::CaseInsensitive))
                << what << ": message '" << e.message().toStdString() << "' lacks '" << f.toStdString() << "'";
    }
}

// A GEO_WELL-like text with tabs, CR LF, ANSI bytes above 0x7F and a NUL,
// to show that the bytes pass unchanged.
QByteArray sampleText()
{
    QByteArray t("Global_ID\tField_Pt_Name\tStatus\r\nMW-1\tPo\xE7o \xE9t\xE9\tACT\r\n");
    // The NUL is appended separately because building a QByteArray from a string literal stops at
    // its first NUL.
    t.append('\0');
    t.append("\xFF\x80 end\r\n");
    return t;
}

class ArchiveTest : public ::testing::Test {
protected:
    // Each check gets its own temporary folder, removed afterwards.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList listing() const
    {
        // Hidden entries are listed too, so leftover work files show up, sorted by name so
        // comparisons are stable.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
};

// --- Entry test and entry read: which names count --------------------------

TEST_F(ArchiveTest, EntryNamesForTestAndRead)
{
    const struct {
        const char* name;
        bool test;   // found by the entry test
        bool atRoot; // found by the entry read
    } cases[] = {
        {"GEO_WELL.txt", true, true},
        {"geo_well.txt", true, true},
        {"Geo_Well.TXT", true, true},
        {"data/GEO_WELL.txt", true, false},
        {"a/b/geo_well.TXT", true, false},
        {"win\\dir\\GEO_WELL.txt", true, false},
        {"GEO_WELL.txt/", false, false},
        {"GEO_WELL.txt.bak", false, false},
        {"xGEO_WELL.txt", false, false},
        {"GEO_WELL.tx", false, false},
        {"GEO_WELL.txt/readme.pdf", false, false},
        {"readme.pdf", false, false},
    };
    const QByteArray text = sampleText();
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("names.zip"));
        // other.txt comes first, so the match is never simply the first entry.
        writeAll(file, buildArchive({{"other.txt", "other", 8}, {c.name, text, 8}}));
        const QByteArray before = fileBytes(file);

        EXPECT_EQ(TDeliverableArchive::HasEntry(file), c.test) << c.name;
        if (c.atRoot)
            EXPECT_EQ(TDeliverableArchive::ReadEntry(file), text) << c.name;
        else
            expectError([&] { TDeliverableArchive::ReadEntry(file); }, {QStringLiteral("no entry GEO_WELL.txt")},
                        c.name);
        // Neither the entry check nor the read may change the file.
        EXPECT_EQ(fileBytes(file), before) << c.name << ": the file was changed";
    }
}

TEST_F(ArchiveTest, EmptyArchiveHasNoEntry)
{
    const QString file = path(QStringLiteral("empty-archive.zip"));
    // With no entries, the archive is just the 22-byte end record.
    writeAll(file, buildArchive({}));
    EXPECT_FALSE(TDeliverableArchive::HasEntry(file));
    expectError([&] { TDeliverableArchive::ReadEntry(file); }, {QStringLiteral("no entry GEO_WELL.txt")}, "empty");
}

// --- Files that are not archives ------------------------------------------

TEST_F(ArchiveTest, MissingFileIsNoDeliverable)
{
    const QString file = path(QStringLiteral("missing.zip"));
    EXPECT_FALSE(TDeliverableArchive::HasEntry(file));
    // An empty path is no deliverable either, and the check raises no error for it.
    EXPECT_FALSE(TDeliverableArchive::HasEntry(QString()));
    expectError([&] { TDeliverableArchive::ReadEntry(file); }, {QStringLiteral("does not exist")}, "missing");
    // No folder or work file may appear for a path that does not exist.
    EXPECT_TRUE(listing().isEmpty()) << "the test or the read created something";
}

TEST_F(ArchiveTest, NonArchivesFailAndStayUnchanged)
{
    const QByteArray valid = buildArchive({{"GEO_WELL.txt", sampleText(), 8}});
    // Forty bytes end inside the first entry's name, and dropping five bytes cuts the end record,
    // so neither cut archive has a whole end record.
    const struct {
        const char* what;
        QByteArray content;
        const char* message;
    } cases[] = {
        {"text file", "Global_ID\tStatus\r\nMW-1\tACT\r\n", "not a zip archive"},
        {"empty file", "", "not a zip archive"},
        {"local header only", valid.left(40), "not a zip archive"},
        {"end record cut", valid.left(valid.size() - 5), "not a zip archive"},
        {"random bytes", QByteArray(300, '\x5A'), "not a zip archive"},
    };
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("bad.zip"));
        writeAll(file, c.content);
        EXPECT_FALSE(TDeliverableArchive::HasEntry(file)) << c.what;
        expectError([&] { TDeliverableArchive::ReadEntry(file); }, {QString::fromLatin1(c.message)}, c.what);
        // A write must fail with the same reason rather than replace the non-archive with a new
        // archive.
        expectError([&] { TDeliverableArchive::WriteEntry(file, "new"); }, {QString::fromLatin1(c.message)}, c.what);
        EXPECT_EQ(fileBytes(file), c.content) << c.what << ": the file was changed";
        // Only the original file may remain: no work file is left behind.
        EXPECT_EQ(listing(), QStringList{QStringLiteral("bad.zip")}) << c.what << ": stray files";
    }
}

TEST_F(ArchiveTest, FolderIsNoDeliverable)
{
    const QString folder = path(QStringLiteral("folder.zip"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(TDeliverableArchive::HasEntry(folder));
    expectError([&] { TDeliverableArchive::ReadEntry(folder); }, {QStringLiteral("folder.zip")}, "read folder");
    expectError([&] { TDeliverableArchive::WriteEntry(folder, "x"); }, {QStringLiteral("not a file")}, "write folder");
}

// --- Entry write: a new archive ----------------------------------------------

TEST_F(ArchiveTest, WriteCreatesDeliverableOtherToolsRead)
{
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"sample", sampleText()},
        {"empty", QByteArray()},
        {"large", QByteArray("MW-1\tPoint\tACT\t01/02/2024\t1.5\t2.5\r\n").repeated(20000)},
    };
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("new-%1.zip").arg(QString::fromLatin1(c.what)));
        // WriteEntry on a path that does not exist creates an archive holding the one entry.
        TDeliverableArchive::WriteEntry(file, c.text);

        EXPECT_TRUE(TDeliverableArchive::HasEntry(file)) << c.what;
        EXPECT_EQ(TDeliverableArchive::ReadEntry(file), c.text) << c.what;

        // unzip -t checks every CRC, and -p writes the entry's bytes to stdout, so the exact bytes
        // are compared.
        const RunResult test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), file});
        EXPECT_EQ(test.exitCode, 0) << c.what << ": " << test.out.toStdString();
        const RunResult extract = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("GEO_WELL.txt")});
        EXPECT_EQ(extract.exitCode, 0) << c.what;
        EXPECT_EQ(extract.out, c.text) << c.what;

        const QJsonArray entries = inspect(file);
        ASSERT_EQ(entryNames(entries), QStringList{QStringLiteral("GEO_WELL.txt")}) << c.what;
        const QJsonObject e = entries.at(0).toObject();
        EXPECT_EQ(entryData(e), c.text) << c.what;
        EXPECT_EQ(e.value(QStringLiteral("size")).toInteger(), c.text.size()) << c.what;
        EXPECT_EQ(e.value(QStringLiteral("crc")).toInteger(), qint64(crcOf(c.text))) << c.what;
        EXPECT_EQ(e.value(QStringLiteral("method")).toInt(), 8) << c.what;
        // Bit 0 would mean encryption and bit 3 sizes in a descriptor after the data; neither may
        // be set.
        EXPECT_EQ(e.value(QStringLiteral("flags")).toInt() & 0x1, 0) << c.what << ": encrypted";
        EXPECT_EQ(e.value(QStringLiteral("flags")).toInt() & 0x8, 0) << c.what << ": data descriptor";
        // Deflate option bits 1-2 as libzip sets them for level 1 ("fast").
        EXPECT_EQ(e.value(QStringLiteral("flags")).toInt() & 0x6, 0x4) << c.what << ": not level 1";
        // External attributes 0x20, host system 0 (MS-DOS), and 20 as both the version needed and
        // the version made by.
        EXPECT_EQ(e.value(QStringLiteral("attr")).toInt(), 0x20) << c.what;
        EXPECT_EQ(e.value(QStringLiteral("system")).toInt(), 0) << c.what;
        EXPECT_EQ(e.value(QStringLiteral("needed")).toInt(), 20) << c.what;
        // No time stamp: DOS date and time 0, which zipfile shows as month and day 0.
        EXPECT_EQ(e.value(QStringLiteral("date")).toArray(), QJsonArray({1980, 0, 0, 0, 0, 0})) << c.what;
        EXPECT_EQ(e.value(QStringLiteral("made")).toInt(), 20) << c.what;
        // No ZIP64 (or any other) extra field in either header, no comment.
        EXPECT_EQ(e.value(QStringLiteral("extra")).toString(), QString()) << c.what;
        EXPECT_EQ(e.value(QStringLiteral("localExtra")).toInt(), 0) << c.what;
        EXPECT_EQ(e.value(QStringLiteral("comment")).toString(), QString()) << c.what;

        // The archive ends with a plain end record (no comment), not preceded by
        // a ZIP64 end locator.
        const QByteArray raw = fileBytes(file);
        // Without an archive comment the end record fills the last 22 bytes. A ZIP64 locator takes
        // 20 bytes, so it would start at size - 42.
        ASSERT_GT(raw.size(), 42) << c.what;
        EXPECT_EQ(raw.mid(raw.size() - 22, 4), QByteArray("PK\x05\x06")) << c.what;
        EXPECT_NE(raw.mid(raw.size() - 42, 4), QByteArray("PK\x06\x07")) << c.what;
        EXPECT_FALSE(raw.contains(QByteArray("PK\x06\x06"))) << c.what;
    }
}

TEST_F(ArchiveTest, WriteIntoMissingFolderFailsAndCreatesNothing)
{
    const QString file = path(QStringLiteral("no-such-folder/out.zip"));
    // The error names the file. The empty listing shows the missing folder was not created either.
    expectError([&] { TDeliverableArchive::WriteEntry(file, "text"); }, {QStringLiteral("out.zip")}, "missing folder");
    EXPECT_TRUE(listing().isEmpty());
}

// --- Entry write: replacing in an existing archive -----------------------

TEST_F(ArchiveTest, WriteReplacesRootEntryAndKeepsOthers)
{
    // 5000 random bytes, checked back byte for byte after the save.
    QByteArray pdf(5000, '\0');
    for (qsizetype i = 0; i < pdf.size(); ++i)
        pdf[i] = char(QRandomGenerator::global()->generate() & 0xFF);
    // zip archives these files from disk, and Python writes the same contents from memory. The
    // root entry is spelled GEO_WELL.TXT, so replacement must match it without letter case.
    writeAll(path(QStringLiteral("GEO_WELL.TXT")), "old text\r\n");
    writeAll(path(QStringLiteral("readme.pdf")), pdf);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("data")));
    writeAll(path(QStringLiteral("data/GEO_WELL.txt")), "in a folder\r\n");

    const QStringList oldNames{QStringLiteral("GEO_WELL.TXT"), QStringLiteral("readme.pdf"),
                               QStringLiteral("data/GEO_WELL.txt")};
    const QList<std::pair<QString, QByteArray>> files{
        {oldNames[0], "old text\r\n"}, {oldNames[1], pdf}, {oldNames[2], "in a folder\r\n"}};
    const struct {
        const char* maker;
        std::function<void(const QString&)> make;
    } makers[] = {
        {"zip", [&](const QString& f) {
             const RunResult r = run(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), f} + oldNames, m_dir.path());
             ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
         }},
        {"python deflated", [&](const QString& f) { pythonArchive(f, true, files); }},
        {"python stored", [&](const QString& f) { pythonArchive(f, false, files); }},
    };
    const QByteArray text = sampleText();
    for (const auto& m : makers) {
        const QString file = path(QStringLiteral("replace.zip"));
        // zip adds to an existing archive, so each maker starts from no file.
        QFile::remove(file);
        m.make(file);
        const QJsonArray before = inspect(file);
        ASSERT_EQ(entryNames(before), oldNames) << m.maker;

        TDeliverableArchive::WriteEntry(file, text);

        const QJsonArray after = inspect(file);
        // The replacement takes the first place under the exact name GEO_WELL.txt.
        // data/GEO_WELL.txt is not at the root and stays.
        ASSERT_EQ(entryNames(after),
                  (QStringList{QStringLiteral("GEO_WELL.txt"), oldNames[1], oldNames[2]}))
            << m.maker;
        const QJsonObject replaced = after.at(0).toObject();
        EXPECT_EQ(entryData(replaced), text) << m.maker;
        EXPECT_EQ(replaced.value(QStringLiteral("method")).toInt(), 8) << m.maker;
        EXPECT_EQ(replaced.value(QStringLiteral("attr")).toInt(), 0x20) << m.maker;
        EXPECT_EQ(replaced.value(QStringLiteral("flags")).toInt() & 0x6, 0x4) << m.maker << ": not level 1";
        EXPECT_EQ(replaced.value(QStringLiteral("date")).toArray(), QJsonArray({1980, 0, 0, 0, 0, 0})) << m.maker;
        EXPECT_EQ(replaced.value(QStringLiteral("made")).toInt(), 20) << m.maker;
        EXPECT_EQ(replaced.value(QStringLiteral("system")).toInt(), 0) << m.maker;
        EXPECT_EQ(replaced.value(QStringLiteral("extra")).toString(), QString()) << m.maker << ": old extra fields kept";
        // The other entries are exactly as they were: data, CRC, method, time, attributes, extra fields.
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(after.at(i).toObject(), before.at(i).toObject())
                << m.maker << " " << oldNames[i].toStdString();
        EXPECT_EQ(entryData(after.at(1).toObject()), pdf) << m.maker;
        EXPECT_EQ(TDeliverableArchive::ReadEntry(file), text) << m.maker;
        EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), file}).exitCode, 0) << m.maker;
    }
}

TEST_F(ArchiveTest, WriteAppendsWhenNoRootEntryAndReplacesOnNextWrite)
{
    const QString file = path(QStringLiteral("append.zip"));
    // readme.pdf is stored and the folder copy is deflated, and neither is a root entry.
    writeAll(file, buildArchive({{"readme.pdf", "pdf bytes", 0}, {"data/geo_well.txt", "folder copy", 8}}));

    // With no root entry, the new one is appended last.
    TDeliverableArchive::WriteEntry(file, "first");
    EXPECT_EQ(entryNames(inspect(file)),
              (QStringList{QStringLiteral("readme.pdf"), QStringLiteral("data/geo_well.txt"), QStringLiteral("GEO_WELL.txt")}));
    // The second write finds the entry it appended and replaces it in place, so there are still
    // three names.
    TDeliverableArchive::WriteEntry(file, "second");
    const QJsonArray entries = inspect(file);
    ASSERT_EQ(entryNames(entries),
              (QStringList{QStringLiteral("readme.pdf"), QStringLiteral("data/geo_well.txt"), QStringLiteral("GEO_WELL.txt")}));
    EXPECT_EQ(entryData(entries.at(0).toObject()), QByteArray("pdf bytes"));
    EXPECT_EQ(entryData(entries.at(1).toObject()), QByteArray("folder copy"));
    EXPECT_EQ(TDeliverableArchive::ReadEntry(file), QByteArray("second"));
}

TEST_F(ArchiveTest, WriteLeavesExactlyOneRootEntryOfTheName)
{
    // Root entries of the name in any case, exact duplicates among them; the
    // read takes the first, the write replaces them all at the first's place.
    const struct {
        const char* what;
        QList<RawEntry> entries;
        QByteArray readBefore;
        QStringList namesAfter;
        QList<QByteArray> dataAfter;
    } cases[] = {
        {"variant before exact",
         {{"geo_well.TXT", "variant", 8}, {"readme.pdf", "pdf", 0}, {"GEO_WELL.txt", "exact", 8}},
         "variant",
         {QStringLiteral("GEO_WELL.txt"), QStringLiteral("readme.pdf")},
         {"new", "pdf"}},
        {"exact duplicates around others",
         {{"notes.txt", "notes", 8}, {"GEO_WELL.txt", "one", 8}, {"data/GEO_WELL.txt", "folder", 8},
          {"GEO_WELL.txt", "two", 0}},
         "one",
         {QStringLiteral("notes.txt"), QStringLiteral("GEO_WELL.txt"), QStringLiteral("data/GEO_WELL.txt")},
         {"notes", "new", "folder"}},
        {"three spellings, one twice",
         {{"Geo_Well.Txt", "a", 8}, {"GEO_WELL.TXT", "b", 0}, {"geo_well.txt", "c", 8}, {"GEO_WELL.TXT", "d", 8}},
         "a",
         {QStringLiteral("GEO_WELL.txt")},
         {"new"}},
    };
    // In "variant before exact" the read takes geo_well.TXT. The write puts GEO_WELL.txt in its
    // place and drops the exact one at index 2, so readme.pdf moves up to second. In "three
    // spellings, one twice" all four go and one remains.
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("duplicates.zip"));
        writeAll(file, buildArchive(c.entries));
        EXPECT_EQ(TDeliverableArchive::ReadEntry(file), c.readBefore) << c.what;

        TDeliverableArchive::WriteEntry(file, "new");
        const QJsonArray entries = inspect(file);
        EXPECT_EQ(entryNames(entries), c.namesAfter) << c.what;
        // qMin lets a wrong entry count show up in the names without reading past either list.
        for (qsizetype i = 0; i < qMin(entries.size(), c.dataAfter.size()); ++i)
            EXPECT_EQ(entryData(entries.at(i).toObject()), c.dataAfter[i]) << c.what << " entry " << i;
        const RunResult test = run(QStringLiteral("unzip"), {QStringLiteral("-tq"), file});
        EXPECT_EQ(test.exitCode, 0) << c.what << ": " << test.out.toStdString();
        EXPECT_EQ(TDeliverableArchive::ReadEntry(file), QByteArray("new")) << c.what;
        QFile::remove(file);
    }
}

TEST_F(ArchiveTest, LongFileNamesSave)
{
    // The file system allows names of up to 255 bytes; work files must not
    // make a name that long fail.
    for (int length : {241, 250, 255}) {
        // length - 4 letters plus ".zip" gives exactly length bytes: 241, 250 or 255. Both a
        // create and a replace must succeed at each length.
        const QString name = QString(length - 4, QLatin1Char('w')) + QStringLiteral(".zip");
        const QString file = path(name);
        TDeliverableArchive::WriteEntry(file, "created");
        TDeliverableArchive::WriteEntry(file, "replaced");
        EXPECT_EQ(TDeliverableArchive::ReadEntry(file), QByteArray("replaced")) << length;
        // Only the archive remains after both saves, with no work file beside it.
        EXPECT_EQ(listing(), QStringList{name}) << length;
        QFile::remove(file);
    }
    // One byte more is refused with the system's own reason.
    expectError([&] { TDeliverableArchive::WriteEntry(path(QString(252, QLatin1Char('w')) + QStringLiteral(".zip")), "x"); },
                {QStringLiteral("File name too long")}, "256 bytes");
    EXPECT_TRUE(listing().isEmpty());
}

TEST_F(ArchiveTest, SaveByRootKeepsOwnerGroupAndMode)
{
    // Giving a file to another owner and group needs root, so other users skip.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    const QString file = path(QStringLiteral("owned.zip"));
    TDeliverableArchive::WriteEntry(file, "old");
    const QByteArray name = QFile::encodeName(file);
    ASSERT_EQ(::chown(name.constData(), 4321, 8765), 0);
    // The save must carry over owner 4321, group 8765 and mode 0640 to the file it writes.
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);

    TDeliverableArchive::WriteEntry(file, "new");
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    // 07777 masks away the file type bits, leaving only the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(TDeliverableArchive::ReadEntry(file), QByteArray("new"));
}

TEST_F(ArchiveTest, WriteThroughLinkUpdatesTheLinkedFile)
{
    const QString real = path(QStringLiteral("real.zip"));
    const QString link = path(QStringLiteral("link.zip"));
    TDeliverableArchive::WriteEntry(real, "one");
    ASSERT_TRUE(QFile::link(real, link));

    TDeliverableArchive::WriteEntry(link, "two");
    // The link must stay a link, and the save must reach the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TDeliverableArchive::ReadEntry(real), QByteArray("two"));
}

// --- Entry write: saves that must not touch the old file -------------------

TEST_F(ArchiveTest, ReadOnlyFileIsNotWritten)
{
    const QString file = path(QStringLiteral("read-only.zip"));
    TDeliverableArchive::WriteEntry(file, "kept");
    const QByteArray before = fileBytes(file);
    // Mode 0444: no write bit for anyone.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // The error says read-only, and the save does not add a write bit to get through.
    expectError([&] { TDeliverableArchive::WriteEntry(file, "lost"); }, {QStringLiteral("read-only")}, "0444");

    EXPECT_EQ(fileBytes(file), before);
    EXPECT_FALSE(QFileInfo(file).permissions().testFlag(QFileDevice::WriteOwner));
    EXPECT_EQ(listing(), QStringList{QStringLiteral("read-only.zip")});
}

TEST_F(ArchiveTest, FailedSaveLeavesOldFileAndNoTemporaryFile)
{
    const QString file = path(QStringLiteral("kept.zip"));
    pythonArchive(file, true, {{QStringLiteral("GEO_WELL.txt"), "old text\r\n"}, {QStringLiteral("readme.pdf"), "pdf"}});
    const QByteArray before = fileBytes(file);

    // Random bytes do not compress: the new archive outgrows the limit.
    QByteArray text(256 * 1024, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = char(QRandomGenerator::global()->generate() & 0xFF);
    {
        // The limit lasts only for this block. 256 KiB of random bytes cannot fit under 64 KiB,
        // and the message must name the file and the system's text for EFBIG.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        expectError([&] { TDeliverableArchive::WriteEntry(file, text); },
                    {QStringLiteral("kept.zip"), QString::fromLocal8Bit(std::strerror(EFBIG))}, "size limit");
    }
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(listing(), QStringList{QStringLiteral("kept.zip")});
    EXPECT_EQ(TDeliverableArchive::ReadEntry(file), QByteArray("old text\r\n"));

    // The same save goes through once the limit is gone.
    TDeliverableArchive::WriteEntry(file, text);
    EXPECT_EQ(TDeliverableArchive::ReadEntry(file), text);
}

// Runs body in a child process with a small tmpfs of its own mounted on
// folder (a private mount namespace, so nothing outside sees it). The child
// reports through the pipe; "skip: ..." when it cannot mount.
std::string inChildWithSmallDisk(const QString& folder, const char* size, const std::function<std::string()>& body)
{
    // The mount happens only in a forked child, which unshares its mount namespace, so the
    // parent's view of the file system never changes. The child sends back one text and exits.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string result;
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        // As root, unsharing the mount namespace alone works. Otherwise a new user namespace comes
        // with it, in which the process is mapped to root so that it may mount.
        bool ready = ::unshare(CLONE_NEWNS) == 0;
        if (!ready && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            // Unprivileged: map ourselves to root of the new namespace.
            const auto put = [](const char* file, const std::string& text) {
                QFile f(QString::fromLatin1(file));
                return f.open(QIODevice::WriteOnly) && f.write(text.data(), qint64(text.size())) == qint64(text.size());
            };
            // setgroups must be denied before an unprivileged process may write gid_map. Each map
            // line maps id 0 inside to the real id outside, for a range of one.
            ready = put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
                    && put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        if (!ready)
            result = std::string("skip: no mount namespace: ") + std::strerror(errno);
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                 || ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, size) != 0)
            result = std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
        else {
            try {
                // Exceptions from the body become the reported text instead of unwinding through
                // the child.
                result = body();
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            }
        }
        const ssize_t ignored = ::write(pipeFds[1], result.data(), result.size());
        (void)ignored;
        // _exit skips exit handlers and static destructors, which belong to the parent's copy of
        // the process state.
        _exit(0);
    }
    ::close(pipeFds[1]);
    // The parent has closed its write end, so read returns 0 once the child has exited, and the
    // loop collects everything written.
    std::string result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, size_t(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child always exits with 0, so only a death by signal is reported.
    if (!WIFEXITED(status))
        return "child died";
    return result;
}

TEST_F(ArchiveTest, SaveOntoFullDiskNamesTheCauseAndKeepsTheFile)
{
    const QString disk = path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // The body runs in the child, where gtest assertions would not reach the parent, so every
    // failure is returned as text and "ok" means all held.
    const std::string result = inChildWithSmallDisk(disk, "size=256k", [&]() -> std::string {
        const QString file = disk + QStringLiteral("/full.zip");
        TDeliverableArchive::WriteEntry(file, "old text\r\n");
        const QByteArray before = fileBytes(file);
        // Random bytes do not compress: 400 KiB cannot fit in 256 KiB.
        QByteArray text(400 * 1024, '\0');
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = char(QRandomGenerator::global()->generate() & 0xFF);
        try {
            TDeliverableArchive::WriteEntry(file, text);
            return "the save went through";
        } catch (const EVantrelError& e) {
            // The message must match this exact form, with the system's text for ENOSPC.
            const QString expected = QStringLiteral("Cannot save to '%1': %2")
                                         .arg(file, QString::fromLocal8Bit(std::strerror(ENOSPC)));
            if (e.message() != expected)
                return "message: " + e.message().toStdString();
        }
        if (fileBytes(file) != before)
            return "the file changed";
        // No work file may remain on the full tmpfs.
        const QStringList left = QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (left != QStringList{QStringLiteral("full.zip")})
            return "left in the folder: " + left.join(QLatin1Char(' ')).toStdString();
        // Room again: the same save goes through.
        TDeliverableArchive::WriteEntry(file, "new text\r\n");
        if (TDeliverableArchive::ReadEntry(file) != "new text\r\n")
            return "the save after the full disk failed";
        return "ok";
    });
    // Hosts that allow no mount namespace or tmpfs skip the check instead of failing it.
    if (result.rfind("skip:", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "ok");
}

TEST_F(ArchiveTest, SaveKilledAtAnyPointLeavesOldOrNewFileWhole)
{
    const QString file = path(QStringLiteral("killed.zip"));
    pythonArchive(file, true, {{QStringLiteral("GEO_WELL.txt"), "old text\r\n"}, {QStringLiteral("readme.pdf"), "pdf"}});
    const QByteArray before = fileBytes(file);
    // About 6 MiB of numbers from a fixed linear congruential sequence, so every round saves the
    // same large text and an early kill lands mid-save. Bit 8 picks a tab or CR LF after each
    // number.
    QByteArray text;
    std::uint32_t state = 7;
    while (text.size() < 6 * 1024 * 1024) {
        state = state * 1664525u + 1013904223u;
        text.append(QByteArray::number(state >> 8)).append(state & 0x100 ? "\t" : "\r\n");
    }
    int sawOld = 0, sawNew = 0;
    for (int delayMs : {0, 1, 2, 4, 8, 15, 25, 40, 60, 90, 130, 200}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's exit status is never read; only the file it leaves matters.
            try {
                TDeliverableArchive::WriteEntry(file, text);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        QThread::msleep(static_cast<unsigned long>(delayMs));
        // SIGKILL cannot be caught, so the save gets no chance to tidy up.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The file must be either exactly the old bytes or a whole archive holding the new text.
        const QByteArray now = fileBytes(file);
        if (now == before) {
            ++sawOld;
        } else {
            ++sawNew;
            EXPECT_EQ(TDeliverableArchive::ReadEntry(file), text) << "killed after " << delayMs << " ms";
            EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), file}).exitCode, 0);
        }
        // A killed save can leave at most its own work file, never another.
        for (const QString& name : listing()) {
            if (name != QStringLiteral("killed.zip")) {
                // atomicFile::isWorkFileName decides which leftover names are a save's own work
                // files.
                EXPECT_TRUE(atomicFile::isWorkFileName(QFile::encodeName(name))) << name.toStdString();
            }
        }
        // Start every round from the old file again.
        QFile::remove(file);
        writeAll(file, before);
    }
    EXPECT_GT(sawOld, 0); // the kill did land before the save finished
    // The next save removes what the killed ones left.
    TDeliverableArchive::WriteEntry(file, "after the kills");
    EXPECT_EQ(listing(), QStringList{QStringLiteral("killed.zip")});
}

// --- Entry read: archives of other tools ----------------------------------

TEST_F(ArchiveTest, ReadsArchivesOfOtherTools)
{
    const QByteArray small = sampleText();
    const QByteArray large = QByteArray("MW-7\tWell seven\tACT\t12/31/2023\t\t4.25\r\n").repeated(30000);
    for (const QByteArray& text : {small, large}) {
        // The text goes to disk as GEO_WELL.txt, since zip archives files by name from m_dir.
        writeAll(path(QStringLiteral("GEO_WELL.txt")), text);
        const struct {
            const char* maker;
            std::function<void(const QString&)> make;
        } makers[] = {
            {"zip deflated", [&](const QString& f) {
                 ASSERT_EQ(run(QStringLiteral("zip"), {QStringLiteral("-q"), f, QStringLiteral("GEO_WELL.txt")}, m_dir.path()).exitCode, 0);
             }},
            {"zip stored", [&](const QString& f) {
                 // -q0 stores the entry without compression.
                 ASSERT_EQ(run(QStringLiteral("zip"), {QStringLiteral("-q0"), f, QStringLiteral("GEO_WELL.txt")}, m_dir.path()).exitCode, 0);
             }},
            {"python deflated", [&](const QString& f) { pythonArchive(f, true, {{QStringLiteral("GEO_WELL.txt"), text}}); }},
            {"python stored", [&](const QString& f) { pythonArchive(f, false, {{QStringLiteral("GEO_WELL.txt"), text}}); }},
        };
        for (const auto& m : makers) {
            const QString file = path(QStringLiteral("tool.zip"));
            QFile::remove(file);
            m.make(file);
            EXPECT_TRUE(TDeliverableArchive::HasEntry(file)) << m.maker;
            EXPECT_EQ(TDeliverableArchive::ReadEntry(file), text) << m.maker << " " << text.size();
        }
    }
}

// Deflated entries of every shape come back byte for byte: stored blocks
// inside the stream (data that does not compress), fixed and dynamic blocks,
// many blocks, one byte, every byte value.
TEST_F(ArchiveTest, DeflatedEntriesReadWhole)
{
    // The top byte of a linear congruential sequence does not compress, so zlib emits stored
    // blocks inside the deflate stream.
    QByteArray noise(300000, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    // 40 runs through every byte value from 0 to 255.
    QByteArray everyByte;
    for (int i = 0; i < 256 * 40; ++i)
        everyByte.append(char(i % 256));
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"one byte", "x"},
        {"one line", "MW-1\tACT\r\n"},
        {"noise", noise},
        {"every byte value", everyByte},
        {"many blocks", QByteArray("T0600000001\tMW-12\tACT\t5/6/2022\t\t12.50\tPurged \x93" "clear\x94" "\r\n").repeated(60000)},
        {"text then noise", QByteArray("Global_ID\r\n").repeated(5000) + noise.left(70000)},
    };
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("shapes.zip"));
        writeAll(file, buildArchive({{"GEO_WELL.txt", c.text, 8}}));
        EXPECT_EQ(TDeliverableArchive::ReadEntry(file), c.text) << c.what;
        // A header one byte short or long of the stream is damage, never a cut or padded text.
        for (const qint64 delta : {-1, 1}) {
            // The declared uncompressed size is one under or one over the true length, with the
            // real CRC and data.
            writeAll(file, buildArchive({{"GEO_WELL.txt", c.text, 8, 0, {}, quint32(c.text.size() + delta), {}}}));
            expectError([&] { TDeliverableArchive::ReadEntry(file); }, {QStringLiteral("damaged")}, c.what);
        }
    }
}

// --- Entry read: damaged and unsupported entries --------------------------

TEST_F(ArchiveTest, DamagedOrUnsupportedEntriesAreRefused)
{
    const QByteArray text = sampleText();
    const QByteArray zeros(100000, '\0');
    const QByteArray deflated = rawDeflate(text);
    // The cases: CRC off by one bit; declared size off by one or seven; data overwritten or cut in
    // half; methods 98, 12 and 6, each named by number; flag bit 0 with 12 bytes before the data;
    // and a declared size of 0xFFFFFFF0 against a 1 MiB limit.
    const struct {
        const char* what;
        RawEntry entry;
        const char* message;
    } cases[] = {
        {"CRC wrong, deflated", {"GEO_WELL.txt", text, 8, 0, crcOf(text) ^ 1u, {}, {}}, "damaged"},
        {"CRC wrong, stored", {"GEO_WELL.txt", text, 0, 0, crcOf(text) ^ 0x80000000u, {}, {}}, "damaged"},
        {"declared size too small", {"GEO_WELL.txt", text, 8, 0, {}, quint32(text.size() - 1), {}}, "damaged"},
        {"declared size too large", {"GEO_WELL.txt", text, 8, 0, {}, quint32(text.size() + 1), {}}, "damaged"},
        {"stored, declared size too large", {"GEO_WELL.txt", text, 0, 0, {}, quint32(text.size() + 7), {}}, "damaged"},
        {"lying header inflates far beyond", {"GEO_WELL.txt", zeros, 8, 0, {}, 10u, {}}, "damaged"},
        {"deflate stream broken", {"GEO_WELL.txt", text, 8, 0, {}, {}, QByteArray(deflated.size(), '\xFF')}, "damaged"},
        {"deflate stream cut", {"GEO_WELL.txt", text, 8, 0, {}, {}, deflated.left(deflated.size() / 2)}, "damaged"},
        {"method 98", {"GEO_WELL.txt", text, 98, 0, {}, {}, text}, "compression method 98"},
        {"method bzip2", {"GEO_WELL.txt", text, 12, 0, {}, {}, text}, "compression method 12"},
        {"method implode", {"GEO_WELL.txt", text, 6, 0, {}, {}, text}, "compression method 6"},
        {"encrypted", {"GEO_WELL.txt", text, 8, 1, {}, {}, QByteArray(12, 'k') + deflated}, "no password"},
        {"declared size above limit", {"GEO_WELL.txt", text, 8, 0, {}, 0xFFFFFFF0u, {}}, "too large"},
    };
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("damaged.zip"));
        writeAll(file, buildArchive({c.entry}));
        // HasEntry goes by names only, so it finds the entry in every damaged case.
        EXPECT_TRUE(TDeliverableArchive::HasEntry(file)) << c.what;
        // 1 << 20 is 1048576 bytes. The zeros case inflates 100000 bytes while its header declares
        // 10.
        expectError([&] { TDeliverableArchive::ReadEntry(file, 1 << 20); }, {QString::fromLatin1(c.message)}, c.what);
    }
}

TEST_F(ArchiveTest, SizeLimitIsInclusive)
{
    const QString file = path(QStringLiteral("limit.zip"));
    const QByteArray text(1000, 'x');
    writeAll(file, buildArchive({{"GEO_WELL.txt", text, 8}}));
    // A limit equal to the size passes, and one byte less refuses, as does a limit of 0.
    EXPECT_EQ(TDeliverableArchive::ReadEntry(file, 1000), text);
    expectError([&] { TDeliverableArchive::ReadEntry(file, 999); }, {QStringLiteral("too large")}, "999");
    expectError([&] { TDeliverableArchive::ReadEntry(file, 0); }, {QStringLiteral("too large")}, "0");
}

TEST_F(ArchiveTest, DamagedCentralDirectoryIsRefused)
{
    const QByteArray valid = buildArchive({{"readme.pdf", "pdf", 0}, {"GEO_WELL.txt", sampleText(), 8}});
    // The directory record of GEO_WELL.txt, the second one.
    const qsizetype central = valid.lastIndexOf(QByteArray("PK\x01\x02"));
    const qsizetype end = valid.size() - 22;
    ASSERT_GT(central, 0);
    const auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray d = valid;
        d.replace(at, bytes.size(), bytes);
        return d;
    };
    // Within the end record, offset 8 holds the counts, 12 the directory size and 16 its offset.
    // Within a directory record, 28 holds the name length and 42 the local header offset. Each
    // patch points past the file or miscounts.
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"central signature", patched(central, "XX")},
        {"directory offset past end", patched(end + 16, QByteArray("\xFF\xFF\x00\x00", 4))},
        {"directory size too large", patched(end + 12, QByteArray("\xFF\x0F\x00\x00", 4))},
        {"more entries than stored", patched(end + 8, QByteArray("\x09\x00\x09\x00", 4))},
        {"name length past directory", patched(central + 28, QByteArray("\xFF\x7F", 2))},
        {"local header offset past end", patched(central + 42, QByteArray("\x00\x00\x00\x70", 4))},
    };
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("directory.zip"));
        writeAll(file, c.content);
        (void)TDeliverableArchive::HasEntry(file); // may go either way; must not crash
        // Whatever the damage, the error must name the file.
        expectError([&] { TDeliverableArchive::ReadEntry(file); }, {QStringLiteral("directory.zip")}, c.what);
        EXPECT_EQ(fileBytes(file), c.content) << c.what;
    }
}

// Every truncation and every single damaged byte of a small deliverable ends
// either in the right text or in an error, never in wrong text or a crash.
TEST_F(ArchiveTest, TruncatedOrCorruptedBytesNeverYieldWrongText)
{
    const QByteArray text = sampleText();
    const QByteArray valid = buildArchive({{"GEO_WELL.txt", text, 8}});
    const QString file = path(QStringLiteral("bytes.zip"));
    // Every proper prefix, from 0 bytes to one short of the whole, lacks the complete end record,
    // so no cut may count as a deliverable.
    for (qsizetype cut = 0; cut < valid.size(); ++cut) {
        writeAll(file, valid.left(cut));
        EXPECT_FALSE(TDeliverableArchive::HasEntry(file)) << "cut at " << cut;
        expectError([&] { TDeliverableArchive::ReadEntry(file); }, {QStringLiteral("bytes.zip")},
                    "cut at " + std::to_string(cut));
    }
    // Damage to the compressed data, or to the name or CRC in the central
    // directory (the copy libzip goes by), must be caught.
    const qsizetype dataStart = 30 + 12;
    const qsizetype dataEnd = dataStart + rawDeflate(text).size();
    const qsizetype central = valid.indexOf(QByteArray("PK\x01\x02"));
    // The directory must start right after the data, which confirms these offsets.
    ASSERT_EQ(central, dataEnd);
    // The last data byte is left out: it may end in padding bits after the
    // end-of-block code, which inflate ignores.
    const auto mustRefuse = [&](qsizetype at) {
        // central + 16 to + 20 is the directory's CRC, and central + 46 to + 58 its 12-byte name.
        return (at >= dataStart && at < dataEnd - 1) || (at >= central + 16 && at < central + 20)
            || (at >= central + 46 && at < central + 58);
    };
    for (qsizetype at = 0; at < valid.size(); ++at) {
        QByteArray damaged = valid;
        // XOR with 0x5A flips four bits of the byte.
        damaged[at] = char(damaged[at] ^ 0x5A);
        writeAll(file, damaged);
        (void)TDeliverableArchive::HasEntry(file);
        bool refused = false;
        try {
            // A read that succeeds must give the text exactly, whichever byte was damaged.
            EXPECT_EQ(TDeliverableArchive::ReadEntry(file), text) << "byte " << at;
        } catch (const EVantrelError&) {
            refused = true;
        }
        if (mustRefuse(at)) {
            EXPECT_TRUE(refused) << "byte " << at;
        }
    }
}

} // namespace

// --- Entry write onto archives made by other tools --------------------------

// Makes one archive per combination of where the root GEO_WELL.txt stands
// among other entries (before, after, between, absent, only in a folder,
// twice), stored or deflated, small or of tens of kilobytes, with or without
// an archive comment and entry comments; lists them in manifest.json.
const char* const kMakeTargets = R"PY(
import io, json, os, random, sys, zipfile
out = sys.argv[1]
rnd = random.Random(7)
def blob(n):
    return rnd.randbytes(n) if n < 4000 else (b'readme line\r\n' * (n // 13))[:n]
orders = {
    'root-last': ['README.txt', 'GEO_WELL.txt'],
    'root-first': ['GEO_WELL.txt', 'README.txt', 'notes.pdf'],
    'root-between': ['README.txt', 'GEO_WELL.txt', 'notes.pdf'],
    'no-root': ['README.txt', 'notes.pdf'],
    'folder-only': ['data/GEO_WELL.txt'],
    'folder-and-other': ['README.txt', 'data/GEO_WELL.txt'],
    'two-roots': ['README.txt', 'geo_well.TXT', 'notes.pdf', 'GEO_WELL.txt'],
}
manifest = []
for order, names in orders.items():
    for method in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
        for size in (0, 5000, 60000):
            for comment in (False, True):
                name = '%s-%d-%d-%d.zip' % (order, method, size, comment)
                with zipfile.ZipFile(os.path.join(out, name), 'w', method) as z:
                    for n in names:
                        info = zipfile.ZipInfo(n, (2019, 3, 4, 5, 6, 8))
                        info.compress_type = method
                        if comment:
                            info.comment = b'entry comment'
                        z.writestr(info, blob(size) if 'GEO' not in n.upper() else b'old\tline\r\n' * (size // 10 + 1))
                    if comment:
                        z.comment = b'archive comment'
                manifest.append(name)
json.dump(manifest, open(os.path.join(out, 'manifest.json'), 'w'))
)PY";

// Checks saves with Python's zipfile, for each name the archive before (in
// folder 1) and after (in folder 2): exactly one root GEO_WELL.txt holding
// the new text, in the first old one's place; every other entry with its
// name, header fields, comment and raw bytes as before; the archive comment
// kept. Prints "name: problem" lines, nothing when all holds.
const char* const kCheckSaves = R"PY(
import json, os, sys, zipfile
before_dir, after_dir, text = sys.argv[1], sys.argv[2], open(sys.argv[3], 'rb').read()
def entries(path):
    raw = open(path, 'rb').read()
    z = zipfile.ZipFile(path)
    out = []
    for i in z.infolist():
        local = raw[i.header_offset:i.header_offset + 30]
        name_len = int.from_bytes(local[26:28], 'little')
        extra_len = int.from_bytes(local[28:30], 'little')
        data = raw[i.header_offset + 30 + name_len + extra_len:][:i.compress_size]
        out.append((i.filename, i.compress_type, i.CRC, i.file_size, i.compress_size, i.date_time,
                    i.external_attr, i.flag_bits, i.comment, i.extra, local[4:26], data))
    return z, out
root = lambda n: n.upper() == 'GEO_WELL.TXT'
for name in json.load(open(os.path.join(after_dir, 'manifest.json'))):
    zb, old = entries(os.path.join(before_dir, name))
    za, new = entries(os.path.join(after_dir, name))
    expected, placed = [], False
    for e in old:
        if root(e[0]):
            if not placed:
                expected.append(None)
            placed = True
        else:
            expected.append(e)
    if not placed:
        expected.append(None)
    problems = []
    if len(new) != len(expected):
        problems.append('entries %d, expected %d' % (len(new), len(expected)))
    for want, got in zip(expected, new):
        if want is None:
            if got[0] != 'GEO_WELL.txt' or za.read(got[0]) != text:
                problems.append('new entry wrong: %r' % (got[0],))
        elif want != got:
            problems.append('entry %s changed' % want[0])
    if sum(1 for e in new if root(e[0])) != 1:
        problems.append('not one root entry')
    if zb.comment != za.comment:
        problems.append('archive comment changed')
    if za.testzip() is not None:
        problems.append('bad CRC')
    for p in problems:
        print('%s: %s' % (name, p))
)PY";

TEST_F(ArchiveTest, SaveOntoArchivesOfOtherToolsKeepsEveryOtherEntry)
{
    const QString targets = path(QStringLiteral("targets"));
    ASSERT_TRUE(QDir().mkpath(targets));
    const RunResult made = run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kMakeTargets), targets});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QJsonArray names = QJsonDocument::fromJson(fileBytes(targets + QStringLiteral("/manifest.json"))).array();
    // 7 orders, 2 methods, 3 sizes and with or without comments give 84 archives.
    ASSERT_EQ(names.size(), 7 * 2 * 3 * 2);

    // 300 lines of tab-separated text, written to a file for the checking script.
    const QByteArray text = QByteArray("T0600000001\tMW-1\tACT\t5/6/2022\t\t12.5\t\t\t\t\r\n").repeated(300);
    const QString textFile = path(QStringLiteral("text.bin"));
    writeAll(textFile, text);
    const QString originals = path(QStringLiteral("before"));
    ASSERT_TRUE(QDir().mkpath(originals));
    for (const QJsonValue& v : names) {
        const QString name = v.toString();
        const QString file = targets + QLatin1Char('/') + name;
        // Each archive is copied to before just ahead of its save. manifest.json stays only in
        // targets, which the script reads as the after folder.
        ASSERT_TRUE(QFile::copy(file, originals + QLatin1Char('/') + name));

        TDeliverableArchive::WriteEntry(file, text);

        const RunResult test = run(QStringLiteral("unzip"), {QStringLiteral("-tq"), file});
        EXPECT_EQ(test.exitCode, 0) << name.toStdString() << ": " << test.out.toStdString();
        EXPECT_EQ(TDeliverableArchive::ReadEntry(file), text) << name.toStdString();
    }
    const RunResult check = run(QStringLiteral("python3"),
                                {QStringLiteral("-c"), QString::fromLatin1(kCheckSaves), originals, targets, textFile});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_EQ(check.out.trimmed(), QByteArray());
}

// Layouts whose other entries a save could not keep faithfully are refused
// with one message, and the file stays byte for byte.
TEST_F(ArchiveTest, SaveRefusesLayoutsItCannotKeepAndLeavesThem)
{
    // zipfile's limits are lowered to 10 bytes and 1 entry, so even this small archive is written
    // with ZIP64 records.
    const char* const makeZip64 = R"PY(
import sys, zipfile
zipfile.ZIP64_LIMIT = 10
zipfile.ZIP_FILECOUNT_LIMIT = 1
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('README.txt', b'readme file here')
    z.writestr('GEO_WELL.txt', b'old\r\n')
)PY";
    const QString zip64 = path(QStringLiteral("zip64.zip"));
    ASSERT_EQ(run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(makeZip64), zip64}).exitCode, 0);

    // Two directory records that point at the same local header.
    QByteArray shared = buildArchive({{"README.txt", "readme", 0}, {"GEO_WELL.txt", "old", 0}});
    {
        const qsizetype end = shared.size() - 22;
        // Bytes 16 and 17 of the end record are the low half of the directory offset, which is
        // enough for an archive this small.
        const quint32 directory = quint32(uchar(shared[end + 16])) | quint32(uchar(shared[end + 17])) << 8;
        // README.txt's record is 46 fixed bytes plus its 10-byte name, so GEO_WELL.txt's record
        // follows. Zeroing its offset at + 42 points it at README.txt's header at 0.
        const qsizetype second = qsizetype(directory) + 46 + 10; // after README.txt's record
        for (int i = 0; i < 4; ++i)
            shared[second + 42 + i] = 0; // GEO_WELL.txt's offset: README.txt's header
    }
    const QString sharedFile = path(QStringLiteral("shared.zip"));
    writeAll(sharedFile, shared);

    for (const QString& file : {zip64, sharedFile}) {
        const QByteArray before = fileBytes(file);
        expectError([&] { TDeliverableArchive::WriteEntry(file, "new"); },
                    {QStringLiteral("cannot be updated"), QStringLiteral("another name")}, file.toStdString());
        EXPECT_EQ(fileBytes(file), before) << file.toStdString();
    }
    // No work file remains beside either archive.
    EXPECT_EQ(listing(), (QStringList{QStringLiteral("shared.zip"), QStringLiteral("zip64.zip")}));
}

// Stray end records in the bytes between the last entry and the directory
// are kept as they are, and the new entry's size decides whether one of them
// lines up with the rewritten file's end: a reader may then take another
// directory, one without GEO_WELL.txt (found by fuzzing). Whatever the text,
// the save either gives an archive that reads back as that text or is
// refused and leaves the file as it was.
TEST_F(ArchiveTest, SaveNeverLeavesAnArchiveThatReadsDifferently)
{
    const QByteArray stray = QByteArray::fromBase64("UEsDBBQAAAAIABlgjV1RzrIKCAAAAPQBAAAKAAAAUkVBRE1FLnR4dKuoGAUjDQAAUEsDBBQAAAAIABlgjV3+qR/VJQAAACkAAAAM"
        "AAAAR0VPX1dFTEwudHh0CzEwM4AAQ07fcF1DTkfnEE5TfTN9IwMjI05OQyM9U04g4OUCAFBLAwQUAAAACAAZYI1dv9BtvDEBAAAs"
        "AQAACQAAAG5vdGVzLnBkZgEsAdP+sUw3OFtwhdJVkYC0x2QtfESmqFvY7A5VzCFpIexfevl+Nj/x2gDlvjy2cHO/479LGXi4Fddv"
        "/AY2/seaRib6Q34ODJVIXwgf9ngXj7fEFgQC4NYCKbyrw3UV+P2IpThIiVHP6XaSYFTePm6TbO2q01YFZkvQyTzxKBOizoh34R1R"
        "gcMCPiJlFDVsaG70szzpSIO4CeYVEL6RddzNbDIQtiltoheG1wMEUEsFBgD+UEsFBgAAAAAAAAAAgAH/AAAAAAAAABxgjV3aIBNn"
        "//////9QSwUGAAAAAAAAAAAAAAAAAAAAAIABaiuIahXGtOXoEM30EsekTjpQbZWjfBu5B/IaT66Q4g/+OV61IxXM9B76BRVj/u8Q"
        "z58AkT7SSpBySN6UMV6TgfD5yKGuUEsBAhT56///AAgAGWCNXVHOsgoIAAAA9AEAAAoAAAAAAAAAAAAAAIABAAAAAFJFQURNRS50"
        "eHRQSwECFGdlb193ZWxsLnR4dKkf1SUAAAApAAAAAAAAAAwAAAAAAAAAgAEwAAAAR0XoX1dFTEwudHh0UEsBAhQDFAAAAAgAGWCN"
        "Xb/QbbwxAQAALAEAAAkAAAAAAAAAAAAAAIABfwAAAG5vdGVzLnBkZlBLBQYAAAAAAwADAKkAAADXAQAAAAA=");
    const QString file = path(QStringLiteral("stray.zip"));
    int refused = 0;
    for (int length = 1; length <= 400; ++length) {
        // Every length starts again from the same stray bytes.
        writeAll(file, stray);
        // Letters that do not repeat, so the deflated entry grows with the text.
        QByteArray text;
        // The sequence is seeded with the length, and its top byte modulo 26 picks each letter, so
        // each length gives its own text.
        quint32 state = quint32(length);
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            text += char('A' + (state >> 24) % 26);
        }
        text += "\r\n";
        try {
            TDeliverableArchive::WriteEntry(file, text);
        } catch (const EVantrelError& e) {
            ++refused;
            // A refusal must carry the same message and leave the bytes as they were.
            EXPECT_TRUE(e.message().contains(QStringLiteral("another name"))) << length;
            EXPECT_EQ(fileBytes(file), stray) << length;
            continue;
        }
        // Otherwise the saved archive must read back as exactly this text.
        EXPECT_EQ(TDeliverableArchive::ReadEntry(file), text) << length;
    }
    // The fuzzer's case is among them: some lengths must be refused.
    EXPECT_GT(refused, 0);
}

// Where exports go: the name rule, the choice by the last three characters,
// replacing files, and failures that leave nothing behind.

#include "FakeGrid.h"
#include "deliverable/AtomicFile.h"
#include "output/ExportFile.h"
#include "output/GridExport.h"
#include "records/VantrelError.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

FakeGrid smallGrid()
{
    // The single record gives every format enough to write more than 100 bytes, and gives the CSV
    // tests valid rows.
    FakeGrid g = wellGrid();
    g.addRecord({text("MW-01"), text("P1"), text("ACT"), date("1/15/2024", QDate(2024, 1, 15)), noValue(),
                 depth(".50", 0.5), depth("3.00", 3), noValue(), text("N"), text("clear")});
    return g;
}

} // namespace

// The extension after the last dot of the file name is replaced; a name with no dot gets one
// appended. A dot in a folder name ("/out.d") does not count, and "datacsv" still gains ".csv"
// even though it ends in those letters. The extension is written in lower case, as the "HTM" case
// shows.
TEST(ExportFileName, ReplacesOrAppendsTheLowerCaseExtension)
{
    const struct {
        const char* chosen;
        const char* ext;
        const char* written;
    } cases[] = {
        {"/out/data.CSV", "csv", "/out/data.csv"},
        {"/out/data.xcsv", "csv", "/out/data.csv"},
        {"/out/datacsv", "csv", "/out/datacsv.csv"},
        {"/out/wells.Xls", "xls", "/out/wells.xls"},
        {"/out.d/report", "xml", "/out.d/report.xml"},
        {"/out/a.b.htm", "HTM", "/out/a.b.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf8(c.chosen), QString::fromUtf8(c.ext)), QString::fromUtf8(c.written)) << c.chosen;
    // exportTitle gives the file name without its folder or extension.
    EXPECT_EQ(exportTitle(QStringLiteral("/out/wells.xls")), QStringLiteral("wells"));
}

// Only the last three characters decide the kind. So "acsv" is CSV without any dot, while "a.html"
// and "a.xlsx" end in "tml" and "lsx" and match no kind. Names shorter than three characters match
// none.
TEST(ExportKind, ChosenByTheLastThreeCharactersInAnyCase)
{
    const struct {
        const char* path;
        std::optional<TExportKind> kind;
    } cases[] = {
        {"a.xls", TExportKind::Excel}, {"a.Csv", TExportKind::Csv},  {"a.TAB", TExportKind::Tab},
        {"a.xml", TExportKind::Xml},   {"a.htm", TExportKind::Html}, {"acsv", TExportKind::Csv},
        {"a.html", std::nullopt},      {"a.xlsx", std::nullopt},     {"a.zip", std::nullopt},
        {"a", std::nullopt},           {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportKindForPath(QString::fromUtf8(c.path)), c.kind) << c.path;
}

TEST(ExportFiles, EveryFormatReplacesAnExistingFileAndLeavesNoWorkFile)
{
    QTemporaryDir dir;
    const FakeGrid grid = smallGrid();
    // Each target already exists with older contents. The export must replace them entirely, not
    // write over the start of the old file.
    for (const TExportKind kind : {TExportKind::Excel, TExportKind::Csv, TExportKind::Tab, TExportKind::Xml, TExportKind::Html}) {
        const QString path = dir.filePath(QStringLiteral("out.") + exportExtension(kind));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents that are longer than nothing");
        }
        const TExportResult result = exportGrid(kind, path, grid);
        EXPECT_EQ(result.fileName, path);
        const QByteArray written = fileBytes(path);
        EXPECT_FALSE(written.contains("old contents")) << path.toStdString();
        EXPECT_GT(written.size(), 100) << path.toStdString();
    }
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    // The XML export also writes its stylesheet, "out.xsl". The listing includes hidden files, so
    // it shows that no work file is left.
    EXPECT_EQ(names, (QStringList{"out.csv", "out.htm", "out.tab", "out.xls", "out.xml", "out.xsl"}));
}

TEST(ExportFiles, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("modes.csv"));
    // With umask 027, a new file gets 0666 & ~027 = 0640. The previous umask is restored straight
    // after the export.
    const mode_t old = ::umask(027);
    exportGrid(TExportKind::Csv, path, smallGrid());
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // After this chmod the file's mode is 0604. A replaced file keeps that mode rather than taking
    // one from the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    exportGrid(TExportKind::Csv, path, smallGrid());
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST(ExportFiles, AnExportThroughALinkWritesTheLinkedFile)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.csv"));
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Writing through the link must change real.csv and leave link.csv as a symbolic link, not
    // turn it into a regular file.
    ASSERT_TRUE(QFile::link(real, link));
    exportGrid(TExportKind::Csv, link, smallGrid());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_NE(fileBytes(real), QByteArray("old"));
    EXPECT_EQ(fileBytes(real), fileBytes(link));
}

TEST(ExportFiles, AMissingFolderFailsWithTheSystemsMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/wells.csv"));
    for (const TExportKind kind : {TExportKind::Excel, TExportKind::Csv, TExportKind::Xml, TExportKind::Html}) {
        try {
            exportGrid(kind, path, smallGrid());
            // Reaching this line means exportGrid returned without throwing.
            ADD_FAILURE() << "no error for " << int(kind);
        } catch (const EVantrelError& e) {
            // The message quotes the full target path and ends with the system's text for the
            // failed create.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"") + dir.path())) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("No such file or directory"))) << e.message().toStdString();
        }
    }
    // The failed exports must not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(ExportFiles, AReadOnlyTargetStaysAsItWas)
{
    QTemporaryDir dir;
    for (const TExportKind kind : {TExportKind::Excel, TExportKind::Tab, TExportKind::Xml, TExportKind::Html}) {
        const QString path = dir.filePath(QStringLiteral("locked.") + exportExtension(kind));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        // Read-only for owner and group: the file cannot be opened for writing.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the
        // EVantrelError.
        EXPECT_THROW(
            {
                try {
                    exportGrid(kind, path, smallGrid());
                } catch (const EVantrelError& e) {
                    EXPECT_TRUE(e.message().endsWith(QStringLiteral("Permission denied"))) << e.message().toStdString();
                    throw;
                }
            },
            EVantrelError);
        EXPECT_EQ(fileBytes(path), QByteArray("keep me"));
    }
    // Neither work files nor half-written exports remain.
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    // There is no "locked.xsl". The failing XML export leaves no stylesheet behind either.
    EXPECT_EQ(names, (QStringList{"locked.htm", "locked.tab", "locked.xls", "locked.xml"}));
}

TEST(ExportFiles, AnUncommittedFileLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("half.csv"));
    {
        TExportFile out(path);
        // 3 << 20 is 3,145,728 bytes.
        out.write(QByteArray(3 << 20, 'x')); // past the buffer: bytes reach the work file
        // the export fails here: no commit
    }
    // Destroyed without commit(), the export file must remove everything it wrote, so the folder
    // is left empty.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ExportFiles, AnExportByRootKeepsTheFilesOwnerAndGroup)
{
    // Giving a file to owner 4321 and group 8765 needs root, so the test is skipped for other
    // users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("owned.csv"));
    exportGrid(TExportKind::Csv, path, smallGrid());
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chown(name.constData(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);

    exportGrid(TExportKind::Csv, path, smallGrid());
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    // The mask 07777 also covers the setuid, setgid and sticky bits, so those must match 0640 as
    // well.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// While an export is written its work file has no name where the file
// system allows it (a killed export then leaves nothing at all); elsewhere
// it bears the name the next save or export tidies away.
TEST(ExportFiles, AWorkFileInProgressIsUnnamedOrOurs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("busy.csv"));
    TExportFile out(path);
    out.write(QByteArray(3 << 20, 'x'));
    // Before commit, every entry found must carry a work-file name. If the work file has no name,
    // there is no entry at all and the loop checks nothing.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(atomicFile::isWorkFileName(QFile::encodeName(name))) << name.toStdString();
    // commit() leaves busy.csv as the only file, holding all 3 MiB.
    out.commit();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("busy.csv")});
    EXPECT_EQ(QFileInfo(path).size(), qint64(3 << 20));
}

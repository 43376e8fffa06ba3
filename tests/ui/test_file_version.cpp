// Built twice: once stamped with version 4.2.0.17 and once without a stamp,
// so GetFileVersion reads the running executable in both cases.

#include "ui/zrUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef VANTREL_TEST_STAMPED
TEST(StampedExecutable, GetFileVersionReadsTheFourWordsInOrder)
{
    int major = 0, minor = 0, release = 0, build = 0;
    GetFileVersion(major, minor, release, build);
    EXPECT_EQ(major, 4);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(release, 0);
    EXPECT_EQ(build, 17);

    QString a, b, c, d;
    // The same four numbers come back as decimal strings.
    GetVersionStrings(a, b, c, d);
    EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"4", "2", "0", "17"}));
}

TEST(StampedExecutable, ProgramsCarryTheProjectVersionAndBuildNumber)
{
    // readFileVersion reads a file other than the running one; the command-line program must match
    // the project's version macros and its build number.
    const TFileVersion v = readFileVersion(QStringLiteral(VANTREL_CLI_PATH));
    EXPECT_EQ(v.major, VANTREL_PROJECT_MAJOR);
    EXPECT_EQ(v.minor, VANTREL_PROJECT_MINOR);
    EXPECT_EQ(v.release, VANTREL_PROJECT_PATCH);
    EXPECT_EQ(v.build, VANTREL_BUILD_NUMBER);
}

TEST(StampedExecutable, UnreadableFilesCarryNoVersion)
{
    QTemporaryDir dir;
    const QString self = QStringLiteral(VANTREL_SELF_PATH);
    QFile original(self);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray whole = original.readAll();

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each case is written to its own file and must give -1 in all four words: no bytes, plain
    // text, only the first 64 bytes of this test's own executable, and its first half.
    const Case cases[] = {
        {"empty", {}},
        {"text", "just some text, not an executable\n"},
        {"elf header only", whole.left(64)},
        {"cut before the section table", whole.left(whole.size() / 2)},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const TFileVersion v = readFileVersion(path);
        EXPECT_EQ(QList<int>({v.major, v.minor, v.release, v.build}), QList<int>({-1, -1, -1, -1})) << c.name;
    }
    // A file that does not exist also gives -1.
    const TFileVersion missing = readFileVersion(dir.filePath("missing"));
    EXPECT_EQ(missing.build, -1);
}
#else
// Without a stamp every word is -1, and the strings are "-1".
TEST(UnstampedExecutable, EveryWordIsMinusOne)
{
    int major = 0, minor = 0, release = 0, build = 0;
    GetFileVersion(major, minor, release, build);
    EXPECT_EQ(QList<int>({major, minor, release, build}), QList<int>({-1, -1, -1, -1}));

    QString a, b, c, d;
    GetVersionStrings(a, b, c, d);
    EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"-1", "-1", "-1", "-1"}));
}
#endif

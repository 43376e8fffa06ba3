/*
 * Tests the settings storage tree and TrsStorage: how names compare and order, the section depth
 * limit, how ReadBool converts each value kind and reports failures, and how key paths resolve
 * against the current section or the root. Trees are filled either by parsing XML straight into
 * storage.root() or through writeString, then read back through the storage. The open/close tests
 * write real files in a temporary folder to check that open replaces the tree, close writes the
 * file once in a fixed layout, and a failed open or a disabled save leaves the file untouched.
 */
#include "records/VantrelError.h"
#include "settings/SettingsFile.h"
#include "settings/rsStorage.h"
#include "settings/rsXMLData.h"
#include "TreeDump.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// From the cases: ASCII letters compare without case, "_" sorts after every letter ("Z" < "_", so
// "AB" < "A_B"), a prefix sorts first, and "UseNewItemRow" > "PasteFile..." because U > P.
TEST(StorageNames, CompareIgnoringAsciiCaseWithUnderscoreAfterLetters)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"AB", "A_B", -1},      {"abc", "ABC", 0},   {"Z", "_", -1},    {"a", "ab", -1},
        {"", "", 0},            {"b", "A", 1},       {"\xC3\xA9", "\xC3\x89", 1}, // only a-z fold
        {"\xEF\xBF\xBD", "\xF0\x9F\x98\x80", -1},                              // code point order
        {"UseNewItemRow", "PasteFilePathToClipboardOnSave", 1},
    };
    for (const auto& c : cases) {
        const int r = compareNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Only the sign of compareNames is checked, so (r > 0) - (r < 0) turns any magnitude into
        // -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// Inserted as "b A_B ab C" but listed as "ab A_B b C": "ab" precedes "A_B" because b sorts before
// "_", and "A_B" precedes "b" because a < b.
TEST(StorageSections, KeysAndSectionsInNameOrderAndFoundIgnoringCase)
{
    TrsSection root;
    for (const char* name : {"b", "A_B", "ab", "C"}) {
        root.ensureKey(QString::fromLatin1(name));
        root.ensureSection(QString::fromLatin1(name));
    }
    QStringList keys, sections;
    for (const auto& [n, k] : root.keys())
        keys << k.name;
    for (const auto& [n, s] : root.sections())
        sections << s->name();
    EXPECT_EQ(keys.join(u' ').toStdString(), "ab A_B b C");
    EXPECT_EQ(sections.join(u' ').toStdString(), "ab A_B b C");
    // ensureKey("AB") finds the existing "ab" without adding a fifth key, and the key keeps the
    // spelling it was first created with.
    EXPECT_EQ(&root.ensureKey(QStringLiteral("AB")), root.findKey(u"aB"));
    EXPECT_EQ(root.findKey(u"aB")->name, QStringLiteral("ab"));
    EXPECT_EQ(root.keys().size(), 4u);
}

TEST(StorageSections, DepthIsBounded)
{
    TrsSection root;
    TrsSection* s = &root;
    // kMaxDepth nested sections are accepted; the next ensureSection, one level deeper, throws
    // EVantrelError.
    for (int i = 0; i < TrsSection::kMaxDepth; ++i)
        s = &s->ensureSection(QStringLiteral("s"));
    EXPECT_EQ(s->depth(), TrsSection::kMaxDepth);
    EXPECT_THROW(s->ensureSection(QStringLiteral("s")), EVantrelError);
}

TEST(StorageReadBool, ConversionsOfEachKind)
{
    // With no data object the storage has no file; parse fills its tree directly.
    TrsStorage storage(nullptr, '.');
    TrsXMLData::parse("<D><S><t1>true</t1><t2>TRUE</t2><t3>True</t3><f1>false</f1><i0>0</i0><i1>-3</i1>"
                      "<big>99999999999</big><fl>0.0</fl><fl2>0.5</fl2><e></e></S></D>",
                      storage.root(), '.');
    storage.setRootSection(QStringLiteral("S"));
    TrsSection& s = storage.currentSection();
    s.ensureKey(QStringLiteral("sTrue")).setString(QStringLiteral("tRUE"));
    s.ensureKey(QStringLiteral("sFalse")).setString(QStringLiteral("False"));
    TrsKey& cur = s.ensureKey(QStringLiteral("cur"));
    // A Currency key is set by hand because the XML text gives no way to choose that kind; 0.01 is
    // nonzero, so it reads true.
    cur.kind = TrsValueKind::Currency;
    cur.value = 0.01;
    // Numbers are true when nonzero ("-3", "0.5", a value past the 32-bit range), strings are
    // matched without case, an empty value is false, and "T1" finds "t1".
    const struct {
        const char* key;
        bool expected;
    } cases[] = {
        {"t1", true},     {"t2", true},   {"t3", true},   {"f1", false},    {"i0", false},     {"i1", true},
        {"big", true},    {"fl", false},  {"fl2", true},  {"e", false},     {"sTrue", true},   {"sFalse", false},
        {"cur", true},    {"T1", true},
    };
    for (const auto& c : cases) {
        // The default passed is the opposite of the expected value, so falling back to the default
        // fails the check.
        EXPECT_EQ(storage.ReadBool(QString::fromLatin1(c.key), !c.expected), c.expected) << c.key;
    }
    // A missing key returns the default either way, without an error.
    EXPECT_TRUE(storage.ReadBool(QStringLiteral("absent"), true));
    EXPECT_FALSE(storage.ReadBool(QStringLiteral("absent"), false));
}

TEST(StorageReadBool, UnreadableValuesFailWithTheKeysFullPath)
{
    TrsStorage storage(nullptr, '.');
    TrsXMLData::parse("<D><Top>Yes</Top><PreferencesForm.rsPropSaver><UseNewItemRow>Yes</UseNewItemRow>"
                      "<p>(1,2)</p><b>0A,0B</b><Sub><n>maybe</n></Sub></PreferencesForm.rsPropSaver></D>",
                      storage.root(), '.');
    storage.setRootSection(QStringLiteral("PreferencesForm.rsPropSaver"));
    // The message gives the key's stored spelling ("usenewitemrow" reports "UseNewItemRow") with
    // backslash separators; a key directly under the root, reached with a leading "/", is reported
    // with a doubled leading backslash.
    const struct {
        const char* key;
        const char* path;
    } cases[] = {
        {"UseNewItemRow", "\\PreferencesForm.rsPropSaver\\UseNewItemRow"},
        {"usenewitemrow", "\\PreferencesForm.rsPropSaver\\UseNewItemRow"},
        {"p", "\\PreferencesForm.rsPropSaver\\p"},
        {"b", "\\PreferencesForm.rsPropSaver\\b"},
        {"Sub\\n", "\\PreferencesForm.rsPropSaver\\Sub\\n"},
        {"/Top", "\\\\Top"},
    };
    for (const auto& c : cases) {
        try {
            storage.ReadBool(QString::fromLatin1(c.key), false);
            // Reached only when ReadBool returned instead of throwing.
            ADD_FAILURE() << "no error for " << c.key;
        } catch (const EVantrelError& e) {
            EXPECT_EQ(e.message().toStdString(),
                      std::string("TrsStorage get key value error: Can't read value of key \"") + c.path
                          + "\" as boolean type.");
        }
    }
}

TEST(StorageKeys, PathsFromTheCurrentSectionOrTheRoot)
{
    TrsStorage storage(nullptr, '.');
    // "/" and "\" both separate sections, and writeString creates the missing sections A and B.
    storage.writeString(QStringLiteral("A/B\\k"), QStringLiteral("ab"));
    storage.writeString(QStringLiteral("k"), QStringLiteral("root"));
    storage.setRootSection(QStringLiteral("a"));
    // setRootSection finds "a" without case and reports the stored spelling "A".
    EXPECT_EQ(storage.RootSection().toStdString(), "A");
    EXPECT_EQ(storage.readString(QStringLiteral("b/K"), QStringLiteral("-")).toStdString(), "ab");
    // A relative path resolves from the current section A, so the root's "k" is not found; a
    // leading separator starts from the root instead.
    EXPECT_EQ(storage.readString(QStringLiteral("k"), QStringLiteral("-")).toStdString(), "-");
    EXPECT_EQ(storage.readString(QStringLiteral("\\k"), QStringLiteral("-")).toStdString(), "root");
    EXPECT_EQ(storage.readString(QStringLiteral("/A/B/k"), QStringLiteral("-")).toStdString(), "ab");
    EXPECT_EQ(storage.readString(QStringLiteral("Missing\\k"), QStringLiteral("-")).toStdString(), "-");
    // A relative write lands in the current section A, not the root.
    storage.writeString(QStringLiteral("new"), QStringLiteral("1"));
    EXPECT_NE(storage.root().findSection(u"A")->findKey(u"new"), nullptr);
    // A dot is an ordinary character of a name.
    storage.setRootSection(QStringLiteral("MainForm.rsPropSaver1"));
    EXPECT_EQ(storage.currentSection().parent(), &storage.root());
    // An empty name returns the current section to the root.
    storage.setRootSection(QString());
    EXPECT_EQ(&storage.currentSection(), &storage.root());
}

TEST(StorageOpenClose, OpenReadsCloseWritesOnceAndRestoresTheSection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Settings><S><k>1</k></S></Settings>");
    f.close();

    TrsXMLData data(path, '.');
    TrsStorage storage(&data, '.');
    // A stale key and a current section are set before open, to show that open discards both.
    storage.root().ensureKey(QStringLiteral("stale"));
    storage.setRootSection(QStringLiteral("Old"));
    storage.open();
    EXPECT_EQ(&storage.currentSection(), &storage.root());
    // Loading replaced the tree, so "stale" is gone, and the text "1" was read as an integer.
    EXPECT_EQ(dumpTree(storage.root()), "[]\n[S]\nk=integer:1\n");

    storage.setRootSection(QStringLiteral("S"));
    storage.writeString(QStringLiteral("k"), QStringLiteral("2"));
    storage.close();
    EXPECT_EQ(storage.RootSection().toStdString(), "S");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Close writes its own XML declaration and comment, a DOCUMENT root element in place of the
    // file's "Settings", two-space indents and CRLF line ends.
    const QByteArray expected = "<?xml version=\"1.0\" ?>\r\n<!-- Generated by Storage library -->\r\n"
                                "<DOCUMENT>\r\n  <S>\r\n    <k>2</k>\r\n  </S>\r\n</DOCUMENT>\r\n";
    EXPECT_EQ(f.readAll(), expected);
    f.close();

    // Once only: a second close leaves the file alone.
    storage.writeString(QStringLiteral("k"), QStringLiteral("3"));
    storage.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

TEST(StorageOpenClose, ABadFileStopsOpenAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An unclosed element makes the file unreadable XML.
    f.write("<DOCUMENT><S>");
    f.close();
    TrsXMLData data(path, '.');
    TrsStorage storage(&data, '.');
    EXPECT_THROW(storage.open(), EVantrelError);
    EXPECT_FALSE(storage.isActive());
    // Closing after the failed open must not overwrite the unreadable file.
    storage.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<DOCUMENT><S>"));
}

TEST(StorageOpenClose, WithoutSaveOnCloseNothingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
    TrsXMLData data(path, '.');
    TrsStorage storage(&data, '.');
    storage.setSaveOnClose(false);
    storage.open();
    storage.writeString(QStringLiteral("k"), QStringLiteral("1"));
    storage.close();
    // With save on close disabled the file is never created.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SettingsFile, DefaultPathIsInTheConfigurationFolder)
{
    // Test mode redirects the standard locations to a test folder; it is switched off again at the
    // end so later tests see the usual paths.
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(defaultSettingsFilePath().toStdString(), (folder + QStringLiteral("/vantrel.xml")).toStdString());
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace

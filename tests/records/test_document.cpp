/*
 * Tests how TVantrelDM opens, loads and saves deliverables, which are zip archives holding one
 * GEO_WELL text entry. The fixture archives come from a python3 script, so they do not depend on
 * the archive writer under test. Each test checks the document state as well as the rows:
 * FileName, IsDirty, FImporting, the left-out and cut lists, and FLastGlobalID. Settings come
 * through setSettingsReader. Every test that installs a local reader sets it back to nullptr, so
 * dm keeps no pointer to an object that has gone away.
 */
#include "deliverable/TextReader.h"
#include "deliverable/DeliverableArchive.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "settings/rsStorage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {
// The same two records in tab and comma layout, with CR LF line ends. The first record's
// description holds a comma, so a tab text that also contains commas must still be read as tab.
// The second record leaves most fields empty.
const QByteArray kTab = "T0600100001\tMW-1\tACT\t4/5/2016\t\t12.5\t\t\tclear, cool\tN\r\n"
                        "T0600100002\tMW-2\tDRY\t4/6/2016\t\t\t\t\t\t\r\n";
const QByteArray kComma = "T0600100001,MW-1,ACT,4/5/2016,,12.5,,,\"clear, cool\",N\r\n"
                          "T0600100002,MW-2,DRY,4/6/2016,,,,,,\r\n";

// Builds one fixed-width record of 344 columns: id in 12, name in 15, status in 5 and date in 10,
// making 42, then spaces. For example, "F1" takes "F1" plus 10 spaces. leftJustified pads but does
// not cut, so an id longer than 12 would push every later column to the right.
QByteArray fixedRecord(const char* id, const char* name)
{
    QByteArray r = QByteArray(id).leftJustified(12, ' ') + QByteArray(name).leftJustified(15, ' ') + "DRY  " +
                   QByteArray("4/5/2016").leftJustified(10, ' ');
    return r.leftJustified(344, ' ');
}

class DocumentTest : public ::testing::Test {
protected:
    // A fresh temporary directory for each test, removed together with the fixture, so archives
    // from different tests never meet.
    QTemporaryDir dir;
    // With the M/d/yyyy date format, "4/5/2016" in the texts means 5 April 2016.
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};

    QString path(const QString& name) const { return dir.filePath(name); }

    // An archive made by Python's zipfile, so the fixtures do not depend on our writer.
    QString makeZip(const QString& name, const QList<std::pair<QByteArray, QByteArray>>& entries)
    {
        // Inside the script, argv[1] is the archive. Entry i uses argv[2+2i] for the file that
        // holds its bytes and argv[3+2i] for its name in the archive; entry 1, for example, uses
        // argv[4] and argv[5].
        const QString file = path(name);
        QString script = QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n");
        // The empty second argument keeps the place of the script, which is complete only after
        // the loop has added one write line per entry.
        QStringList args{QStringLiteral("-c"), QString(), file};
        for (int i = 0; i < entries.size(); ++i) {
            // Entry bytes go through a file, because they may hold CR, NUL or UTF-16 bytes that
            // could not travel safely as a command-line argument.
            const QString data = path(QStringLiteral("entry%1.bin").arg(i));
            QFile f(data);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(entries[i].second);
            f.close();
            script += QStringLiteral("z.write(sys.argv[%1], sys.argv[%2])\n").arg(2 + 2 * i).arg(3 + 2 * i);
            args << data << QString::fromLatin1(entries[i].first);
        }
        script += QStringLiteral("z.close()\n");
        args[1] = script;
        QProcess p;
        p.start(QStringLiteral("python3"), args);
        // A timeout of -1 waits as long as python3 needs. On a nonzero exit, the script's stderr
        // is shown with the failure.
        EXPECT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return file;
    }
    // The normal deliverable: one entry named GEO_WELL.txt at the root of the archive.
    QString deliverable(const QByteArray& text, const QString& name = QStringLiteral("d.zip"))
    {
        return makeZip(name, {{"GEO_WELL.txt", text}});
    }
    // Returns the SHA-256 of the whole file, or an empty array if the file cannot be opened. Tests
    // compare the hash before and after a call to show that the file was not written.
    static QByteArray hashOf(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Returns the message of an EVantrelError thrown by OpenDeliverable, or an empty string when
    // the open succeeds. Other exception types pass through to the test.
    QString openError(const QString& file)
    {
        try {
            dm.OpenDeliverable(file);
        } catch (const EVantrelError& e) {
            return e.message();
        }
        return {};
    }
    // Returns the Global_ID of every row, in table order.
    QByteArrayList ids()
    {
        QByteArrayList out;
        for (int r = 0; r < dm.kbmVANTREL.RecordCount(); ++r)
            out << dm.kbmVANTREL.asStringAt(r, fiGlobal_ID);
        return out;
    }
    // Adds a row through the same Append, set and Post path an editor uses, so the row counts as
    // an edit. The defaults are DRY and N, with the date 5 April 2016.
    void addRecord(const char* id, const char* status = "DRY", const char* sheen = "N")
    {
        dm.kbmVANTREL.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString(id);
        dm.kbmVANTRELField_Pt_Name.SetAsString("MW");
        dm.kbmVANTRELStatus.SetAsString(status);
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        dm.kbmVANTRELSheen.SetAsString(sheen);
        dm.kbmVANTREL.Post();
    }
};

// Runs every case on the same dm, so each open has to replace the rows of the one before. Each
// must open without error and leave the document clean and not importing.
TEST_F(DocumentTest, LayoutChoice)
{
    // Two fixed-width records, each followed by CR LF. Its size, 2 × 346, is no multiple of 344,
    // so the CR LF ends are what make it readable as lines.
    const QByteArray fixed = fixedRecord("F1", "MW-1") + "\r\n" + fixedRecord("F2", "MW-2") + "\r\n";
    const struct {
        const char* what;
        QByteArray text;
        QByteArrayList ids;
    } cases[] = {
        {"tab, with commas too", kTab, {"T0600100001", "T0600100002"}},
        {"comma", kComma, {"T0600100001", "T0600100002"}},
        {"fixed-width lines", fixed, {"F1", "F2"}},
        {"fixed-width, last line without end", fixed.chopped(2), {"F1", "F2"}},
        {"fixed-width, last line of 343 characters and a CR", fixed + fixedRecord("F3", "MW-3").left(343) + "\r",
         {"F1", "F2", "F3"}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        const QString file = deliverable(c.text);
        // ASSERT stops the test here, because the later checks mean nothing for an archive that
        // fails the test.
        ASSERT_TRUE(dm.IsValidDeliverable(file)) << c.what;
        EXPECT_EQ(openError(file), QString()) << c.what;
        EXPECT_EQ(ids(), c.ids) << c.what;
        EXPECT_EQ(dm.FileName(), file) << c.what;
        EXPECT_FALSE(dm.IsDirty()) << c.what;
        EXPECT_FALSE(dm.FImporting) << c.what;
    }
    // Comma layout keeps the quoted commas: a comma text is not taken for fixed-width.
    dm.OpenDeliverable(deliverable(kComma));
    // The first record's description must come back whole, still holding its comma.
    EXPECT_EQ(dm.kbmVANTREL.asStringAt(0, fiGW_Meas_Desc), "clear, cool");
}

// The store as the editor holds it: the Preferences section current.
void preferences(TrsStorage& store, const QString& fillIn)
{
    // writeString keeps the text exactly as given, which lets a test store a value that the
    // boolean read then refuses.
    store.setRootSection(QStringLiteral("PreferencesForm.rsPropSaver"));
    store.writeString(QStringLiteral("AddGlobal_IDWithLastValue"), fillIn);
}

// Reads the key directly to learn the exact error the store raises, so the document's error can be
// compared with it instead of with a fixed string.
QString storeError(TrsStorage& store)
{
    try {
        store.ReadBool(QStringLiteral("AddGlobal_IDWithLastValue"), false);
    } catch (const EVantrelError& e) {
        return e.message();
    }
    return {};
}

// Every read path must check the setting before it touches the table. When that check fails, the
// old rows, the file name and the clean state all stay.
TEST_F(DocumentTest, UnreadableFillInSettingFailsTheOpenAndKeepsTheDocument)
{
    TrsStorage store;
    // "False" reads as a boolean, so the first open succeeds with no fill-in.
    preferences(store, QStringLiteral("False"));
    dm.setSettingsReader(&store);
    const QString first = deliverable(kTab, QStringLiteral("first.zip"));
    dm.OpenDeliverable(first);
    ASSERT_EQ(ids(), (QByteArrayList{"T0600100001", "T0600100002"}));

    // Put in by hand: "Yes" is no boolean the store reads.
    preferences(store, QStringLiteral("Yes"));
    const QString expected = storeError(store);
    // Makes sure the stored "Yes" really makes the store fail, so the loop below tests something.
    ASSERT_TRUE(expected.startsWith(QStringLiteral("TrsStorage get key value error:"))) << expected.toStdString();
    const QString other = deliverable(kComma, QStringLiteral("other.zip"));
    const QString fixed = deliverable(fixedRecord("F1", "MW-1") + "\r\n", QStringLiteral("fixed.zip"));
    // The case with no layout shows the setting is read before the layout is chosen: the error is
    // the store's message, not "Invalid file".
    const struct {
        const char* what;
        std::function<void()> read;
    } reads[] = {
        {"the check before a read", [&] { dm.checkSettingsForRead(); }},
        {"open", [&] { dm.OpenDeliverable(other); }},
        {"open of a fixed-width text", [&] { dm.OpenDeliverable(fixed); }},
        {"open of a text already read", [&] { dm.OpenDeliverableText(other, kComma); }},
        {"open of a text with no layout", [&] { dm.OpenDeliverableText(other, "no separators"); }},
        {"tab load", [&] { dm.LoadTabDelimited(first); }},
        {"comma load", [&] { dm.LoadCommaDelimited(other); }},
        {"fixed-width load", [&] { dm.LoadFixedWidth(fixed); }},
    };
    for (const auto& r : reads) {
        try {
            r.read();
            // ADD_FAILURE, not FAIL, so the loop goes on and checks the document state for this
            // read and for the ones after it.
            ADD_FAILURE() << r.what << ": no error";
        } catch (const EVantrelError& e) {
            EXPECT_EQ(e.message(), expected) << r.what;
        }
        EXPECT_EQ(ids(), (QByteArrayList{"T0600100001", "T0600100002"})) << r.what;
        EXPECT_EQ(dm.FileName(), first) << r.what;
        EXPECT_FALSE(dm.IsDirty()) << r.what;
        EXPECT_FALSE(dm.FImporting) << r.what;
    }

    // Outside reads the insert still asks the store each time, and fails.
    EXPECT_THROW(dm.kbmVANTREL.Append(), EVantrelError);
    dm.kbmVANTREL.Cancel();

    // Once the preference reads again, the same file opens.
    preferences(store, QStringLiteral("True"));
    // The same file that failed above now opens, which shows the failed opens left nothing behind
    // that blocks it.
    dm.OpenDeliverable(other);
    EXPECT_EQ(ids(), (QByteArrayList{"T0600100001", "T0600100002"}));
    EXPECT_EQ(dm.FileName(), other);
    dm.setSettingsReader(nullptr);
}

// A settings reader that counts its calls. With 500 rows and exactly one read, the setting is read
// once per open and not once per row.
TEST_F(DocumentTest, FillInSettingIsReadOncePerRead)
{
    struct CountingSettings : ISettingsReader {
        int reads = 0;
        bool value = false;
        bool ReadBool(const QString&, bool) override
        {
            ++reads;
            return value;
        }
    } settings;
    dm.setSettingsReader(&settings);
    QByteArray text;
    for (int i = 0; i < 500; ++i)
        text += "ID" + QByteArray::number(i) + "\tMW\tDRY\t4/5/2016\r\n";
    const QString file = deliverable(text);
    // When the value is true, fill-in is on, but the Global_ID read from the text replaces the
    // filled-in one, so row 499 still reads ID499.
    for (bool value : {false, true}) {
        settings.value = value;
        settings.reads = 0;
        dm.OpenDeliverable(file);
        EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 500) << value;
        EXPECT_EQ(settings.reads, 1) << value;
        // Each value read replaces the filled-in one.
        EXPECT_EQ(dm.kbmVANTREL.asStringAt(499, fiGlobal_ID), "ID499") << value;
    }
    // After the read, each insert asks again.
    settings.reads = 0;
    // The value is still true from the last pass, so the new row takes the last stored Global_ID.
    // After the value is set to false, the next Append leaves the field null.
    dm.kbmVANTREL.Append();
    EXPECT_EQ(dm.kbmVANTRELGlobal_ID.AsString(), "ID499");
    dm.kbmVANTREL.Cancel();
    settings.value = false;
    dm.kbmVANTREL.Append();
    EXPECT_TRUE(dm.kbmVANTRELGlobal_ID.IsNull());
    dm.kbmVANTREL.Cancel();
    // Two Appends mean two reads: outside a load, every insert asks the reader.
    EXPECT_EQ(settings.reads, 2);
    dm.setSettingsReader(nullptr);
}

// A text with no tab, no comma and no fixed-width lines fails with "Invalid file". This failure
// comes after the table was emptied, so the rows are gone, while the old file name stays and the
// document stays clean.
TEST_F(DocumentTest, NeitherLayoutIsAnInvalidFile)
{
    dm.OpenDeliverable(deliverable(kTab, QStringLiteral("first.zip")));
    const QString before = dm.FileName();
    const QString file = deliverable("no separators at all\r\n");
    EXPECT_EQ(openError(file), QStringLiteral("Invalid file: '%1'").arg(file));
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 0);
    EXPECT_EQ(dm.FileName(), before);
    EXPECT_FALSE(dm.IsDirty());
}

TEST_F(DocumentTest, Utf16CommaTextOpensAsComma)
{
    // FF FE followed by each byte and a zero byte is UTF-16 little-endian for this ASCII text.
    // Opening it must give the same rows as the 8-bit comma text.
    QByteArray le("\xFF\xFE");
    for (char c : kComma)
        le.append(c).append('\0');
    dm.OpenDeliverable(deliverable(le));
    EXPECT_EQ(ids(), (QByteArrayList{"T0600100001", "T0600100002"}));
}

// An entry in a subfolder passes IsValidDeliverable, but the open fails. The table ends empty, the
// old file name stays, and FImporting is cleared.
TEST_F(DocumentTest, EntryInAFolderPassesTheTestButDoesNotOpen)
{
    dm.OpenDeliverable(deliverable(kTab, QStringLiteral("first.zip")));
    const QString before = dm.FileName();
    const QString file = makeZip(QStringLiteral("folder.zip"), {{"data/GEO_WELL.txt", kTab}});
    EXPECT_TRUE(dm.IsValidDeliverable(file));
    EXPECT_FALSE(openError(file).isEmpty());
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 0);
    EXPECT_EQ(dm.FileName(), before);
    EXPECT_FALSE(dm.FImporting);
    // The Sheen rule applies again to the next edit.
    dm.kbmVANTREL.Append();
    dm.kbmVANTRELGlobal_ID.SetAsString("A");
    dm.kbmVANTRELField_Pt_Name.SetAsString("B");
    dm.kbmVANTRELStatus.SetAsString("ACT");
    dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 1, 1));
    EXPECT_THROW(dm.kbmVANTREL.Post(), EVantrelError);
    dm.kbmVANTREL.Cancel();
}

TEST_F(DocumentTest, LowerCaseEntryNameOpens)
{
    // The entry name matches whatever its letter case, both in the test and in the open.
    const QString file = makeZip(QStringLiteral("lower.zip"), {{"geo_well.txt", kTab}});
    EXPECT_TRUE(dm.IsValidDeliverable(file));
    dm.OpenDeliverable(file);
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 2);
}

// Three files that are no deliverable: plain text named .zip, a file of zero bytes, and a real
// archive with no GEO_WELL entry.
TEST_F(DocumentTest, NotADeliverable)
{
    addRecord("KEEP");
    const QString text = path(QStringLiteral("text.zip"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text\r\n");
    f.close();
    const QString empty = path(QStringLiteral("empty.zip"));
    // Opening for writing creates the zero-byte file, and the temporary QFile closes it when it is
    // destroyed.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString other = makeZip(QStringLiteral("other.zip"), {{"readme.txt", "hello"}});
    // A missing file leaves the table alone; an existing one is emptied by the test.
    EXPECT_FALSE(dm.IsValidDeliverable(path(QStringLiteral("missing.zip"))));
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 1);
    for (const QString& file : {text, empty, other}) {
        const QByteArray before = hashOf(file);
        EXPECT_FALSE(dm.IsValidDeliverable(file)) << file.toStdString();
        EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 0);
        // ReadDeliverableText gives empty bytes for each of these files, and the hash check shows
        // none of them was written.
        EXPECT_EQ(dm.ReadDeliverableText(file), QByteArray());
        EXPECT_EQ(hashOf(file), before);
    }
}

// For a missing file, OpenDeliverable and both loads return without throwing and change nothing:
// the row, the file name and the dirty state all stay.
TEST_F(DocumentTest, LoadOfAMissingFileChangesNothing)
{
    addRecord("KEEP");
    dm.setFileName(QStringLiteral("/somewhere/old.zip"));
    dm.OpenDeliverable(path(QStringLiteral("gone.zip")));
    dm.LoadTabDelimited(path(QStringLiteral("gone.zip")));
    dm.LoadFixedWidth(path(QStringLiteral("gone.zip")));
    EXPECT_EQ(ids(), QByteArrayList{"KEEP"});
    EXPECT_EQ(dm.FileName(), QStringLiteral("/somewhere/old.zip"));
    EXPECT_TRUE(dm.IsDirty());
}

TEST_F(DocumentTest, OpenReplacesThePreviousRecordsAndKeepsWhatWasLeftOut)
{
    addRecord("OLD");
    // BAD carries 13/45/2016, which is no date under M/d/yyyy, so it is left out. The third new
    // record's name, 15 characters, is longer than the 10-character Field_Pt_Name that the record
    // store takes at full size.
    const QString file =
        deliverable(kTab + "BAD\tMW\tDRY\t13/45/2016\r\nT0600100003\tMW-1-SHALLOW-01\tDRY\t4/7/2016\r\n");
    dm.OpenDeliverable(file);
    EXPECT_EQ(ids(), (QByteArrayList{"T0600100001", "T0600100002", "T0600100003"}));
    ASSERT_EQ(dm.leftOutRecords().size(), 1u);
    EXPECT_EQ(dm.leftOutRecords()[0].line, 3);
    ASSERT_EQ(dm.cutValues().size(), 1u);
    // The cut record is kept, and cutValues holds its name as it was in the text.
    EXPECT_EQ(dm.cutValues()[0].value, "MW-1-SHALLOW-01");
    // FLastGlobalID is the id of the last record stored, not of the last line in the text, which
    // here is the same record.
    EXPECT_EQ(dm.FLastGlobalID, "T0600100003");
}

// A large text's records reach the table in runs, past the events of a
// posted record: the last Global_ID stored is remembered all the same, in
// each layout.
TEST_F(DocumentTest, OpenOfALargeDeliverableRemembersTheLastGlobalIdStored)
{
    // 'F' stands for fixed width. Records are added until the text is at least twice
    // TSMImportFromText::kThreadedFrom bytes long.
    for (const char layout : {'\t', ',', 'F'}) {
        QByteArray text;
        int records = 0;
        while (text.size() < 2 * TSMImportFromText::kThreadedFrom) {
            const QByteArray id = "G" + QByteArray::number(++records);
            text += layout == 'F' ? fixedRecord(id.constData(), "MW-1")
                                  : id + layout + "MW-1" + layout + "DRY" + layout + "4/5/2016";
            text += "\r\n";
        }
        // The last record of the text is left out: the one before it counts.
        text += layout == 'F' ? fixedRecord("REFUSED", "MW-1").replace("4/5/2016", "13/45/16")
                              : QByteArray("REFUSED") + layout + "MW-1" + layout + "DRY" + layout + "13/45/2016";
        // The fixed-width REFUSED record swaps the eight-character date for 13/45/16, also eight
        // characters, so the line keeps its 344 columns while its date fails.
        text += "\r\n";
        // Setting the value first shows that the open itself sets FLastGlobalID.
        dm.FLastGlobalID = "BEFORE";
        dm.OpenDeliverable(deliverable(text));
        ASSERT_EQ(dm.kbmVANTREL.RecordCount(), records) << layout;
        EXPECT_EQ(dm.leftOutRecords().size(), 1u) << layout;
        EXPECT_EQ(dm.FLastGlobalID, "G" + QByteArray::number(records)) << layout;
        // After the load, the current row is back at the first record.
        EXPECT_EQ(dm.kbmVANTREL.CurrentRow(), 0) << layout;
        EXPECT_FALSE(dm.IsDirty()) << layout;
    }
}

TEST_F(DocumentTest, SaveWritesTheTabLayoutAndUpdatesState)
{
    // A comma text saves as tab. The entry matches kTab byte for byte, so the quotes around the
    // description are dropped and the empty fields keep their places.
    dm.OpenDeliverable(deliverable(kComma));
    const QString out = path(QStringLiteral("saved.zip"));
    dm.SaveDeliverable(out);
    EXPECT_EQ(dm.FileName(), out);
    EXPECT_FALSE(dm.IsDirty());
    EXPECT_EQ(TDeliverableArchive::ReadEntry(out), kTab);
    // An empty table saves an entry of length 0.
    dm.ResetTable();
    dm.SaveDeliverable(out);
    EXPECT_EQ(TDeliverableArchive::ReadEntry(out), QByteArray());
    EXPECT_TRUE(TDeliverableArchive::HasEntry(out));
}

// SaveDeliverable posts the open insert first. The saved line writes its date back in M/d/yyyy
// form.
TEST_F(DocumentTest, PendingRecordIsPostedBeforeSaving)
{
    const QString out = path(QStringLiteral("pending.zip"));
    addRecord("A");
    dm.kbmVANTREL.Append();
    dm.kbmVANTRELGlobal_ID.SetAsString("B");
    dm.kbmVANTRELField_Pt_Name.SetAsString("MW");
    dm.kbmVANTRELStatus.SetAsString("DRY");
    dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 6));
    dm.SaveDeliverable(out);
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 2);
    EXPECT_TRUE(TDeliverableArchive::ReadEntry(out).contains("B\tMW\tDRY\t4/6/2016"));
}

TEST_F(DocumentTest, RefusedPendingRecordLeavesTheArchiveUntouched)
{
    const QString out = deliverable(kTab, QStringLiteral("keep.zip"));
    dm.OpenDeliverable(out);
    const QByteArray before = hashOf(out);
    // Edit works on the current row, the first record, whose status is ACT. The save posts the
    // edit, the Post is refused, and the error leaves before anything is written.
    dm.kbmVANTREL.Edit();
    dm.kbmVANTRELSheen.Clear(); // record 1 is ACT
    try {
        dm.SaveDeliverable(out);
        FAIL() << "save went on";
    } catch (const EVantrelError& e) {
        EXPECT_EQ(e.message(), "Sheen cannot be blank if Status = 'ACT'.");
    }
    EXPECT_EQ(hashOf(out), before);
    EXPECT_TRUE(dm.IsDirty());
}

TEST_F(DocumentTest, FailedSavesKeepFileNameAndDirty)
{
    addRecord("A");
    dm.setFileName(QStringLiteral("before.zip"));
    const QString readOnly = deliverable(kTab, QStringLiteral("ro.zip"));
    // A read-only archive and a file that is not an archive. Each save must throw, leave the
    // file's bytes as they were, and keep the old name and the dirty state.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString notZip = path(QStringLiteral("notzip.zip"));
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text");
    f.close();
    for (const QString& target : {readOnly, notZip}) {
        const QByteArray before = hashOf(target);
        EXPECT_THROW(dm.SaveDeliverable(target), EVantrelError) << target.toStdString();
        EXPECT_EQ(hashOf(target), before);
        EXPECT_EQ(dm.FileName(), QStringLiteral("before.zip"));
        EXPECT_TRUE(dm.IsDirty());
    }
    // A file that is not an archive ends the save before the table is walked:
    // the pending record is still pending.
    dm.kbmVANTREL.Edit();
    dm.kbmVANTRELGlobal_ID.SetAsString("A2");
    EXPECT_THROW(dm.SaveDeliverable(notZip), EVantrelError);
    // The table is still in Edit state, so the refused save did not post the edit or cancel it.
    EXPECT_EQ(dm.kbmVANTREL.State(), TableState::Edit);
    dm.kbmVANTREL.Cancel();
}

TEST_F(DocumentTest, DistinctListsUseCaseBlindCollation)
{
    // The rows are added in no order, and two ids differ only in letter case.
    for (const char* id : {"MW-2", "mw-1", "MW-1", "MW-10", "b", "A"})
        addRecord(id);
    // The C locale too: Qt's own sort keys keep letter case there.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German), QLocale::c()}) {
        QLocale::setDefault(locale);
        // Moving to row 2 first shows that building the lists restores the current row and turns
        // controls back on.
        dm.kbmVANTREL.MoveTo(2);
        QStringList list{QStringLiteral("stale")};
        // The list is overwritten, so "stale" goes. mw-1 and MW-1 become one entry, shown as mw-1,
        // and MW-10 sorts before MW-2 because the comparison is by character and not by number.
        dm.GetGlobalIDList(list);
        EXPECT_EQ(list, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("mw-1"), QStringLiteral("MW-10"),
                                     QStringLiteral("MW-2")}))
            << qPrintable(locale.name());
        EXPECT_EQ(dm.kbmVANTREL.CurrentRow(), 2);
        EXPECT_FALSE(dm.kbmVANTREL.ControlsDisabled());
        dm.GetFieldPtNameList(list);
        // Every row has the name MW, so the distinct list holds it once.
        EXPECT_EQ(list, QStringList{QStringLiteral("MW")});
    }
    // Resets the default locale so that later tests do not run under the last locale of the loop.
    QLocale::setDefault(QLocale::c());
}

// Cases for isFixedWidthText: two records back to back make 688 = 2 × 344. Blank lines, and lines
// of only spaces, are skipped. A tab rules out fixed width even at 344 characters. 341 characters
// and a CR make 342, which fails.
TEST_F(DocumentTest, FixedWidthTest)
{
    const QByteArray line = fixedRecord("A", "B");
    const struct {
        QByteArray text;
        bool fixed;
    } cases[] = {
        {"", true},
        {line, true},
        {line + line, true}, // back to back: still a multiple of the width
        {line + "\r\n" + line, true},
        {line + "\n" + line + "\n\n", true},
        {line + "\r\n   \r\n" + line + "\r\n", true},
        {line + "\r\nshort\r\n", false},
        {"a,b,c\r\n", false},
        {line.left(343) + "\t", false},
        // A CR with no LF after it belongs to its line: 343 characters and a CR make 344.
        {line + "\r\n" + line.left(343) + "\r", true},
        {line + "\r\n" + line.left(343) + "\r\n", false},
        {line + "\n" + line.left(341) + "\r", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVantrelDM::isFixedWidthText(c.text), c.fixed) << c.text.size();
}
} // namespace

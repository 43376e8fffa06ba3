// The document's commands without a window: a data module, the scripted
// dialogs and a view that records what it is told.

#include "MainFormFixture.h"
#include "output/GridExport.h"
#include "records/VantrelError.h"
#include "ui/DocumentWorkflow.h"

#include <QByteArrayList>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Opens the file in a module of its own, built with regional(), so the fixture's data module and
// its state stay as they are. A file that fails IsValidDeliverable yields a one-entry marker list,
// so a comparison fails with readable output instead of OpenDeliverable being called on it.
QByteArrayList idsIn(const QString& path)
{
    TVantrelDM dm(regional());
    if (!dm.IsValidDeliverable(path))
        return {"<not a deliverable>"};
    dm.OpenDeliverable(path);
    QByteArrayList ids;
    // Global_ID of each row in table order; the tests compare these lists in exactly this order.
    for (int row = 0; row < dm.kbmVANTREL.RecordCount(); ++row)
        ids << dm.kbmVANTREL.asStringAt(row, fiGlobal_ID);
    return ids;
}

// Everything the workflow tells the window, one line each, file names only.
class RecordingView : public IDocumentView {
public:
    // One line is appended per call into the view, and tests compare the whole list, so both the
    // order and the count of calls are checked.
    QStringList told;
    // Returned by every exportGrid call; empty unless a test sets it, and a non-empty note is
    // expected to reach an information box.
    QString exportNote;

    void commitEditor() override { told << QStringLiteral("commit"); }
    void refreshPickLists() override { told << QStringLiteral("picklists"); }
    void showFirstRow() override { told << QStringLiteral("first row"); }
    QString exportGrid(const QString& path, TExportKind kind) override
    {
        // The export kind appears as its enum's int, so the expected lines build it with the same
        // int(TExportKind) cast.
        told << QStringLiteral("export %1 as %2").arg(name(path)).arg(int(kind));
        return exportNote;
    }
    void showDocumentName(const QString& fileName) override { told << QStringLiteral("title ") + fileName; }
    void addRecentFile(const QString& path) override { told << QStringLiteral("recent+ ") + name(path); }
    void removeRecentFile(const QString& path) override { told << QStringLiteral("recent- ") + name(path); }
    void clearOpenReport() override { told << QStringLiteral("report cleared"); }
    void showOpenReport(const QString& path) override { told << QStringLiteral("report ") + name(path); }
    // The workflow passes the prefix, so "Saved " and "a.zip" give "Saved a.zip", which differs
    // from documentSaved's lower-case "saved a.zip".
    void showDone(const QString& what, const QString& path) override { told << what + name(path); }
    void documentSaved(const QString& path) override { told << QStringLiteral("saved ") + name(path); }
    void updateCommandStates() override { told << QStringLiteral("states"); }

private:
    // Drops the folder so expected lines do not depend on where the fixture's temporary folder is.
    static QString name(const QString& path) { return QFileInfo(path).fileName(); }
};

} // namespace

// The window's fixture without its window: the folder, the data module and
// the scripted dialogs.
class TestDocumentWorkflow : public QObject, private MainFormFixture {
    Q_OBJECT

    RecordingView m_view;
    // Rebuilt in init over each test's fresh data module, dialogs and view; it is reset in cleanup
    // before tearDownFixture because it refers to them.
    std::unique_ptr<TDocumentWorkflow> m_document;
    // a.zip (records A, B) opened, then nothing recorded yet.
    void openA()
    {
        // Both records are written and opened, then the view's and the dialogs' logs are emptied
        // so a test sees only the calls it makes itself.
        m_document->OpenFile(writeDeliverable(QStringLiteral("a.zip"), {"A", "B"}));
        m_view.told.clear();
        dialogs().shown.clear();
    }

private slots:
    void init()
    {
        setUpFixture();
        // Assigned before the workflow is built, so the new workflow is handed a view with an
        // empty log.
        m_view = RecordingView();
        m_document = std::make_unique<TDocumentWorkflow>(dm(), dialogs(), m_view, nullptr);
    }

    void cleanup()
    {
        // The workflow goes first, while the fixture's module and dialogs it was given still
        // exist.
        m_document.reset();
        tearDownFixture();
    }

    void openingAFileTellsTheWindowInOrder()
    {
        const QString file = writeDeliverable(QStringLiteral("a.zip"), {"A", "B"});
        m_document->OpenFile(file);
        // The open report is cleared before loading and shown only after the first row, and the
        // command states are updated last.
        QCOMPARE(m_view.told, (QStringList{"report cleared", "picklists", "title a.zip", "recent+ a.zip", "first row",
                                           "report a.zip", "states"}));
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 2);
        // An opened file gives the document a name, so Save writes in place without any dialog.
        QVERIFY(!m_document->saveNeedsName());
        QVERIFY(m_document->canSaveInPlace());
        QVERIFY(dialogs().shown.isEmpty());
    }

    void aFileThatIsNoDeliverableFailsTheOpen()
    {
        openA();
        const QString bad = path(QStringLiteral("bad.zip"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not an archive");
        f.close();
        // bad.zip holds plain text, so opening it throws EVantrelError after the report is
        // cleared; it is dropped from the recent files, and no title, first row or states call
        // follows.
        QVERIFY_THROWS_EXCEPTION(EVantrelError, m_document->OpenFile(bad));
        // The test emptied the table: Save must ask for a name now.
        QVERIFY(m_document->saveNeedsName());
        QVERIFY(!m_document->canSaveInPlace());
        QCOMPARE(m_view.told, (QStringList{"report cleared", "recent- bad.zip"}));
    }

    void querySaveChanges_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<bool>("afterNew");
        QTest::addColumn<int>("answer");      // an IUserDialogs::Answer
        QTest::addColumn<QString>("saveName"); // the Save As dialog's answer; empty: cancelled
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("savedFile"); // where the records went; empty: nowhere
        // The answers go into the table as ints to fit the int column, and are cast back when
        // queued.
        const int yes = int(IUserDialogs::Answer::Yes), no = int(IUserDialogs::Answer::No),
                  cancel = int(IUserDialogs::Answer::Cancel);
        const QStringList question{QStringLiteral("question")};
        const QStringList questionThenSave{QStringLiteral("question"), QStringLiteral("save")};
        // Nothing changed: no box is shown, so the queued Yes is never used and QuerySaveChanges
        // returns true.
        QTest::newRow("nothing changed") << false << false << yes << QString() << true << QStringList() << QString();
        QTest::newRow("changed, no") << true << false << no << QString() << true << question << QString();
        QTest::newRow("changed, cancel") << true << false << cancel << QString() << false << question << QString();
        QTest::newRow("changed, yes: saved in place")
            << true << false << yes << QString() << true << question << QStringLiteral("a.zip");
        // No file name is queued, so the Save As dialog counts as cancelled and QuerySaveChanges
        // returns false after the question and save boxes.
        QTest::newRow("after New, yes, Save As cancelled")
            << true << true << yes << QString() << false << questionThenSave << QString();
        QTest::newRow("after New, yes, saved as c.zip")
            << true << true << yes << QStringLiteral("c.zip") << true << questionThenSave << QStringLiteral("c.zip");
    }

    void querySaveChanges()
    {
        QFETCH(bool, dirty);
        QFETCH(bool, afterNew);
        QFETCH(int, answer);
        QFETCH(QString, saveName);
        QFETCH(bool, goesOn);
        QFETCH(QStringList, boxes);
        QFETCH(QString, savedFile);
        openA();
        // New comes before the added record, so the document then holds only N and has no name,
        // which sends Yes through Save As.
        if (afterNew)
            m_document->newDocument();
        if (dirty)
            addRecord(dm(), "N");
        dialogs().shown.clear();
        // Exactly one answer is queued per row; it is consumed only if the question box is shown.
        dialogs().answers.enqueue(IUserDialogs::Answer(answer));
        if (!saveName.isEmpty())
            dialogs().fileNames.enqueue(path(saveName));

        QCOMPARE(m_document->QuerySaveChanges(), goesOn);
        QCOMPARE(dialogs().kinds(), boxes);
        // The records expected in the saved file: only N after New, otherwise a.zip's A and B
        // followed by N.
        const QByteArrayList expected = afterNew ? QByteArrayList{"N"} : QByteArrayList{"A", "B", "N"};
        // Nothing saved: a.zip still holds A and B, no c.zip appears, and the dirty flag is
        // whatever the row set up.
        if (savedFile.isEmpty()) {
            QCOMPARE(idsIn(path(QStringLiteral("a.zip"))), (QByteArrayList{"A", "B"}));
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("c.zip"))));
            QCOMPARE(dm().IsDirty(), dirty);
        } else {
            QCOMPARE(idsIn(path(savedFile)), expected);
            QVERIFY(!dm().IsDirty());
            // "Saved " with a capital comes from showDone, which is a separate call from
            // documentSaved.
            QVERIFY(m_view.told.contains(QStringLiteral("Saved ") + savedFile));
            QVERIFY(!m_document->saveNeedsName());
        }
    }

    void saveToFileChoosesByTheEnding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("deliverable")
            << QStringLiteral("out.zip")
            << QStringList{"commit", "title out.zip", "recent+ out.zip", "Saved out.zip", "saved out.zip", "states"};
        QTest::newRow("csv") << QStringLiteral("out.csv")
                             << QStringList{"commit", QStringLiteral("export out.csv as %1").arg(int(TExportKind::Csv)),
                                            "Exported out.csv", "states"};
        QTest::newRow("workbook") << QStringLiteral("out.xls")
                                  << QStringList{"commit",
                                                 QStringLiteral("export out.xls as %1").arg(int(TExportKind::Excel)),
                                                 "Exported out.xls", "states"};
    }

    void saveToFileChoosesByTheEnding()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, told);
        openA();
        // Record P is appended and left unposted, so SaveToFile must post it, which is why
        // "commit" leads every expected list.
        dm().kbmVANTREL.Append();
        dm().kbmVANTRELGlobal_ID.SetAsString("P");
        dm().kbmVANTRELField_Pt_Name.SetAsString("MW-1");
        dm().kbmVANTRELStatus.SetAsString("DRY");
        dm().kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        m_document->SaveToFile(path(name));
        QCOMPARE(m_view.told, told);
        // The pending record was posted first, whichever was written.
        QVERIFY(!dm().kbmVANTREL.IsPending());
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
        // Only a .zip becomes the document's file; CSV and workbook exports leave FileName at
        // a.zip.
        const bool deliverable = name.endsWith(QStringLiteral(".zip"));
        QCOMPARE(dm().FileName(), deliverable ? path(name) : path(QStringLiteral("a.zip")));
        if (deliverable)
            QCOMPARE(idsIn(path(name)), (QByteArrayList{"A", "B", "P"}));
        QVERIFY(dialogs().shown.isEmpty());
    }

    void aWorkbookThatCouldNotHoldEveryRowIsTold()
    {
        openA();
        // A non-empty note from exportGrid is expected in one information box with exactly that
        // text.
        m_view.exportNote = QStringLiteral("Only the first rows were written.");
        m_document->SaveToFile(path(QStringLiteral("out.xls")));
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("information")});
        QCOMPARE(dialogs().lastText(QStringLiteral("information")), m_view.exportNote);
    }

    void saveAsAsksBeforeReplacingAnotherFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("no keeps the file") << int(IUserDialogs::Answer::No) << false;
        QTest::newRow("yes replaces it") << int(IUserDialogs::Answer::Yes) << true;
    }

    void saveAsAsksBeforeReplacingAnotherFile()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        openA();
        const QString other = writeDeliverable(QStringLiteral("other.zip"), {"X"});
        dialogs().fileNames.enqueue(other);
        dialogs().answers.enqueue(IUserDialogs::Answer(answer));
        // other.zip is not the document's own file, so after the save dialog a yes/no box asks
        // about replacing it; No returns false and leaves X in the file, and Yes writes A and B
        // over it.
        QCOMPARE(m_document->saveAs(QDir::currentPath()), saved);
        QCOMPARE(dialogs().kinds(), (QStringList{"save", "yesno"}));
        QCOMPARE(dialogs().lastText(QStringLiteral("yesno")), QStringLiteral("'other.zip' already exists. Replace it?"));
        // yesNoDefaults records the default button of each yes/no box shown; replacing a file
        // defaults to No.
        QCOMPARE(dialogs().yesNoDefaults, QList<IUserDialogs::Answer>{IUserDialogs::Answer::No});
        QCOMPARE(idsIn(other), saved ? (QByteArrayList{"A", "B"}) : (QByteArrayList{"X"}));
    }

    void saveOverTheDocumentsOwnFileAsksNothing()
    {
        openA();
        addRecord(dm(), "N");
        // Choosing the document's own a.zip brings no replace question, only the save dialog, and
        // the file gets N added.
        dialogs().fileNames.enqueue(path(QStringLiteral("a.zip")));
        QVERIFY(m_document->saveAs(QDir::currentPath()));
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("save")});
        QCOMPARE(idsIn(path(QStringLiteral("a.zip"))), (QByteArrayList{"A", "B", "N"}));
    }

    void newThenSaveAsksForAName()
    {
        openA();
        m_document->newDocument();
        QVERIFY(m_document->saveNeedsName());
        addRecord(dm(), "N");
        dialogs().shown.clear();
        m_document->save(); // the dialog is cancelled: nothing written
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("save")});
        // After New, the save dialog is still offered the previous file's path, and since no name
        // is queued it counts as cancelled.
        QCOMPARE(dialogs().lastText(QStringLiteral("save")), path(QStringLiteral("a.zip")));
        QCOMPARE(idsIn(path(QStringLiteral("a.zip"))), (QByteArrayList{"A", "B"}));
    }
};

QTEST_GUILESS_MAIN(TestDocumentWorkflow)
#include "test_document_workflow.moc"

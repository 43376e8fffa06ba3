// The window's recovery copies: written while there are unsaved changes,
// removed when they are saved or discarded, offered at the next start.
// Time is moved by hand; the copy's write is waited for, never slept on.

#include "MainFormFixture.h"
#include "deliverable/DeliverableArchive.h"
#include "recovery/DocumentRecovery.h"
#include "tests/support/ManualClock.h"
#include "ui/Ribbon.h"
#include "ui/RecoveryPrompt.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

namespace {

// One tab-separated record ending in CRLF; its first field "A" is the Global_ID startUp reads
// back, and archive entries are compared with it byte for byte.
const QByteArray kRecordA = "A\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\t\r\n";

} // namespace

// Combines the test slots with MainFormFixture, whose m_form, m_dm and m_dialogs the helpers below
// use.
class TestRecovery : public QObject, public MainFormFixture {
    Q_OBJECT

    ManualClock* m_clock = nullptr;

    // Every form and every leaveCopy call use this one folder, so a copy left by one store is
    // found by the next form that starts.
    QString recoveryFolder() const { return path(QStringLiteral("recovery")); }

    TMainForm& makeRecoveringForm(const QStringList& arguments = {})
    {
        // The form takes ownership of the clock, so a raw pointer is kept for advancing time; it
        // is valid only while m_form lives, and each call replaces it.
        auto clock = std::make_unique<ManualClock>();
        m_clock = clock.get();
        // The arguments stand for a command line: the first is the program name and the second,
        // when given, a file to open.
        m_form = std::make_unique<TMainForm>(*m_dm, m_dialogs.get(), settingsPath(), arguments,
                                             TRecoverySetup{recoveryFolder(), std::move(clock)});
        return *m_form;
    }
    // Shows the window and lets the start-up questions come.
    void showForm()
    {
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // Lets queued start-up work run; startUp checks that no question is asked before the
        // window has been shown.
        QCoreApplication::processEvents();
    }
    TDocumentRecovery& recovery() { return *form().recovery(); }
    // Moves the manual clock and then blocks until any write the move started is done, so
    // hasCopy() right after gives a fixed answer without real sleeping.
    void wait(qint64 ms)
    {
        m_clock->advance(ms);
        recovery().waitForWrite();
    }
    // Counts only this form's own copy; copies from other stores in the same folder are ignored.
    bool hasCopy() { return recovery().store().hasOwnCopy(); }
    QByteArray copyText() { return TDeliverableArchive::ReadEntry(recovery().store().ownCopy().archivePath); }

    // What an editor that ended without removing its copy leaves: the copy,
    // and a lock file nobody holds.
    TRecoveryCopy leaveCopy(const QByteArray& text, const QString& originalPath, const QDateTime& savedAt)
    {
        TRecoveryStore store(recoveryFolder());
        // Writes through a separate store with its current generation; the returned copy gives the
        // archive, info path and id the tests use to follow where it goes.
        store.write(text, {originalPath, savedAt}, store.generation());
        return store.ownCopy();
    }
    QStringList recoveryFiles(const QString& sub = {}) const
    {
        // QDir::Files is not recursive, so by default this skips the "discarded" sub-folder; an
        // empty result means no active copies, while put-aside ones are looked for there.
        return QDir(QDir(recoveryFolder()).filePath(sub)).entryList({QStringLiteral("*.zip"), QStringLiteral("*.json")}, QDir::Files);
    }

    // Types text into the Global_ID cell of the first row and confirms the
    // cell, leaving the record pending.
    void typeIntoFirstRow(const QString& text)
    {
        TWellGridView* view = grid()->cxGrid1DBTableView1;
        const QModelIndex target = grid()->model()->index(0, TWellGridModel::columnOfField(fiGlobal_ID));
        view->setCurrentIndex(target);
        view->edit(target);
        auto* combo = view->findChild<QComboBox*>();
        QVERIFY(combo);
        // Selecting all first makes the typed text replace whatever the cell held.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
        // Return ends the cell edit without posting the record, which is the pending state the
        // "type" step checks.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    // Each step acts as the user would and says whether a copy exists after it.
    void lifecycle_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("copies"); // after each step: y or n
        // Trace: 4999 ms after the edit there is still no copy; one more millisecond reaches 5000
        // and the copy is written.
        QTest::newRow("copied after a pause of 5 s") << QStringList{"edit", "wait 4999", "wait 1"} << "nny";
        // Edits at 0 and 4000 ms; by 8000 only 4000 ms have passed since the last edit, and at
        // 9000 the pause reaches 5000, so the copy comes at the last step.
        QTest::newRow("each edit restarts the pause") << QStringList{"edit", "wait 4000", "edit", "wait 4000", "wait 1000"}
                                                      << "nnnny";
        QStringList continuous; // an edit every 3 s never leaves a pause of 5 s
        for (int i = 0; i < 20; ++i)
            continuous << QStringLiteral("edit") << QStringLiteral("wait 3000");
        // Twenty edit-wait pairs make 40 steps; the last wait ends 60 s after the first edit, so
        // only the 40th step sees a copy.
        QTest::newRow("continuous editing copied at 60 s") << continuous << QString(39, QLatin1Char('n')) + QLatin1Char('y');
        QTest::newRow("typed, not yet posted") << QStringList{"open", "type", "wait 5000"} << "nny";
        // After saving, a further 60 s with no edits writes no new copy.
        QTest::newRow("save removes it") << QStringList{"edit", "wait 5000", "save", "wait 60000"} << "nynn";
        QTest::newRow("New answered No removes it") << QStringList{"edit", "wait 5000", "new no"} << "nyn";
        QTest::newRow("New cancelled keeps it") << QStringList{"edit", "wait 5000", "new cancel"} << "nyy";
        // Opening other.zip first gives the document a file, so Yes saves to it without asking for
        // a file name.
        QTest::newRow("New answered Yes saves and removes it") << QStringList{"open", "edit", "wait 5000", "new yes"}
                                                               << "nnyn";
        QTest::newRow("Open answered No removes it") << QStringList{"edit", "wait 5000", "open no"} << "nyn";
        QTest::newRow("closing with No removes it") << QStringList{"edit", "wait 5000", "close no"} << "nyn";
        QTest::newRow("closing cancelled keeps it") << QStringList{"edit", "wait 5000", "close cancel"} << "nyy";
        // Opening a file alone leaves nothing unsaved, so no copy is ever written.
        QTest::newRow("an opened file alone has none") << QStringList{"open", "wait 60000"} << "nn";
    }

    void lifecycle()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, copies);
        // The copies string needs one letter per step; a mistyped row fails here instead of
        // misreading later steps.
        QCOMPARE(copies.size(), steps.size());
        const QString other = writeDeliverable(QStringLiteral("other.zip"), {"O"});
        makeRecoveringForm();
        showForm();
        int added = 0;
        for (int i = 0; i < steps.size(); ++i) {
            const QStringList words = steps.at(i).split(QLatin1Char(' '));
            const QString& verb = words.at(0);
            const QString answer = words.value(1);
            // A step's second word is queued as the answer before the action runs; the check after
            // the step expects each queued answer to have been used by it.
            if (answer == QLatin1String("yes"))
                dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
            else if (answer == QLatin1String("no"))
                dialogs().answers.enqueue(IUserDialogs::Answer::No);
            else if (answer == QLatin1String("cancel"))
                dialogs().answers.enqueue(IUserDialogs::Answer::Cancel);

            if (verb == QLatin1String("edit")) {
                // Each edit adds a record with a new id (E1, E2, ...); added remembers the last
                // one for the content check at the end.
                addRecord(dm(), "E" + QByteArray::number(++added));
            } else if (verb == QLatin1String("type")) {
                typeIntoFirstRow(QStringLiteral("TYPED"));
                QVERIFY(dm().kbmVANTREL.IsPending());
            } else if (verb == QLatin1String("wait")) {
                wait(words.at(1).toLongLong());
            } else if (verb == QLatin1String("save")) {
                dialogs().fileNames.enqueue(path(QStringLiteral("saved.zip")));
                commands().FileSaveLargeButton->trigger();
            } else if (verb == QLatin1String("new")) {
                commands().FileNewLargeButton->trigger();
            } else if (verb == QLatin1String("open")) {
                dialogs().fileNames.enqueue(other);
                commands().FileOpenLargeButton->trigger();
            } else if (verb == QLatin1String("close")) {
                const bool closed = form().close();
                // The window closes only when the unsaved changes are given up with No; Cancel
                // keeps it open.
                QCOMPARE(closed, answer == QLatin1String("no"));
                if (closed) {
                    // The window went as the program ends: nothing of it is left.
                    QVERIFY(!form().isVisible());
                    // Destroying the form is where its files must go; the second check covers
                    // files of every kind, not just .zip and .json.
                    m_form.reset();
                    QCOMPARE(recoveryFiles(), QStringList());
                    QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files), QStringList());
                    QCOMPARE(QString(copies.at(i)), QStringLiteral("n"));
                    return;
                }
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + steps.at(i)));
            }
            QVERIFY2(dialogs().answers.isEmpty(), qPrintable(steps.at(i)));
            QCOMPARE(hasCopy(), copies.at(i) == QLatin1Char('y'));
        }
        // Any remaining copy must hold the latest state: the typed, unposted cell text, or the
        // last numbered edit.
        if (hasCopy()) {
            // The copy holds what the window shows, the last edit included.
            const QByteArray text = copyText();
            if (steps.contains(QStringLiteral("type")))
                QVERIFY(text.startsWith("TYPED\t"));
            else
                QVERIFY(text.contains("E" + QByteArray::number(added) + "\tMW-1"));
        }
    }

    void theCopyRecordsTheDocumentsFileAndNoneAfterNew()
    {
        const QString file = writeDeliverable(QStringLiteral("wells.zip"), {"A"});
        // The file on the command line becomes the document's file, and the copy's details record
        // that path.
        makeRecoveringForm({QStringLiteral("vantrel"), file});
        showForm();
        addRecord(dm(), "B");
        wait(5000);
        QCOMPARE(TRecoveryStore::readInfo(recovery().store().ownCopy()).originalPath, file);
        // New answered No drops the changes; the records added after it belong to an untitled
        // document.
        dialogs().answers.enqueue(IUserDialogs::Answer::No);
        commands().FileNewLargeButton->trigger();
        addRecord(dm(), "C");
        wait(5000);
        // The records after New belong to no file yet.
        QCOMPARE(TRecoveryStore::readInfo(recovery().store().ownCopy()).originalPath, QString());
    }

    // A copy left by an editor that ended without removing it, answered at the next start.
    void startUp_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("untitled");
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("yes, untitled") << "yes" << true;
        QTest::newRow("no, untitled") << "no" << true;
    }

    void startUp()
    {
        QFETCH(QString, answer);
        QFETCH(bool, untitled);
        const QString original = writeDeliverable(QStringLiteral("wells.zip"), {"OLD"});
        // The copy is dated an hour back; the question shows that moment in the system locale's
        // short local format.
        const QDateTime savedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const TRecoveryCopy left = leaveCopy(kRecordA, untitled ? QString() : original, savedAt);
        const bool yes = answer == QLatin1String("yes");
        // The answer is queued before the form exists, because the question only comes once the
        // window is shown.
        dialogs().answers.enqueue(yes ? IUserDialogs::Answer::Yes : IUserDialogs::Answer::No);

        makeRecoveringForm();
        QVERIFY(dialogs().shown.isEmpty()); // not before the window shows
        showForm();
        QTRY_COMPARE(dialogs().kinds(), QStringList{QStringLiteral("yesno")});
        const QString time = QLocale::system().toString(savedAt.toLocalTime(), QLocale::ShortFormat);
        QCOMPARE(dialogs().lastText(QStringLiteral("yesno")),
                 QStringLiteral("Vantrel Editor closed without saving changes to %1 (%2). Recover them?")
                     .arg(untitled ? QStringLiteral("an untitled document") : QStringLiteral("'wells.zip'"), time));

        // No: nothing is loaded, nothing is unsaved, and the copy is moved to discarded/<id>.zip
        // with its content unchanged.
        if (!yes) {
            QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
            QVERIFY(!dm().IsDirty());
            QCOMPARE(recoveryFiles(), QStringList());
            // Put aside, not lost.
            const QString aside = QDir(recoveryFolder()).filePath(QStringLiteral("discarded/") + left.id + QStringLiteral(".zip"));
            QCOMPARE(TDeliverableArchive::ReadEntry(aside), kRecordA);
            // Not asked again.
            m_form.reset();
            makeRecoveringForm();
            showForm();
            QCoreApplication::processEvents();
            // shown is not cleared before the restart, so the single yesno seen is still the first
            // start's; the new start asked nothing.
            QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("yesno")});
            return;
        }

        // Yes loads the copied record and marks it unsaved, brings back the original file name and
        // enables Save.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 1);
        QCOMPARE(dm().kbmVANTRELGlobal_ID.AsString(), QByteArray("A"));
        QVERIFY(dm().IsDirty());
        QCOMPARE(dm().FileName(), untitled ? QString() : original);
        QCOMPARE(form().windowTitle(), untitled ? TMainForm::caption() : QStringLiteral("wells.zip - ") + TMainForm::caption());
        QVERIFY(commands().FileSaveLargeButton->isEnabled());
        // Kept until the records are saved.
        QVERIFY(QFileInfo::exists(left.archivePath));

        // Save: in place for a document with a file, through Save As otherwise.
        const QString target = untitled ? path(QStringLiteral("named.zip")) : original;
        // An untitled recovered document needs a file name, so Save goes through the save dialog;
        // one with a file saves in place without it.
        if (untitled)
            dialogs().fileNames.enqueue(target);
        commands().FileSaveLargeButton->trigger();
        QCOMPARE(dialogs().kinds().contains(QStringLiteral("save")), untitled);
        QCOMPARE(TDeliverableArchive::ReadEntry(target), kRecordA);
        QVERIFY(!dm().IsDirty());
        // Once saved, the recovered copy is gone from the active copies.
        QCOMPARE(recoveryFiles(), QStringList());
    }

    void aRecoveredDocumentDiscardedWithNewTakesItsCopy()
    {
        const TRecoveryCopy left = leaveCopy(kRecordA, QString(), QDateTime::currentDateTimeUtc());
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        makeRecoveringForm();
        showForm();
        QTRY_COMPARE(dm().kbmVANTREL.RecordCount(), 1);
        dialogs().answers.enqueue(IUserDialogs::Answer::No);
        // New answered No discards the recovered records, and with them the copy they came from.
        commands().FileNewLargeButton->trigger();
        QVERIFY(!QFileInfo::exists(left.archivePath));
        QCOMPARE(recoveryFiles(), QStringList());
    }

    void theCommandLinesFileOpensAfterTheQuestion_data()
    {
        // The first answer is to the recovery question; a second one is to the question asked
        // before the command-line file replaces the recovered records.
        QTest::addColumn<QStringList>("answers"); // recover?, then save the recovered records?
        QTest::addColumn<QByteArray>("shownId");
        QTest::newRow("not recovered") << QStringList{"no"} << QByteArray("FILE");
        QTest::newRow("recovered, then given up") << QStringList{"yes", "no"} << QByteArray("FILE");
        // Cancel keeps the recovered record, so the command-line file is never opened.
        QTest::newRow("recovered and kept") << QStringList{"yes", "cancel"} << QByteArray("A");
    }

    void theCommandLinesFileOpensAfterTheQuestion()
    {
        QFETCH(QStringList, answers);
        QFETCH(QByteArray, shownId);
        const QString file = writeDeliverable(QStringLiteral("given.zip"), {"FILE"});
        leaveCopy(kRecordA, QString(), QDateTime::currentDateTimeUtc());
        for (const QString& a : answers)
            dialogs().answers.enqueue(a == QLatin1String("yes")  ? IUserDialogs::Answer::Yes
                                      : a == QLatin1String("no") ? IUserDialogs::Answer::No
                                                                 : IUserDialogs::Answer::Cancel);
        makeRecoveringForm({QStringLiteral("vantrel"), file});
        // Nothing is loaded before the window shows, not even the command-line file: it waits for
        // the recovery question.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0); // waits for the question
        showForm();
        QTRY_VERIFY(dialogs().answers.isEmpty());
        QStringList expectedKinds{QStringLiteral("yesno")};
        if (answers.size() > 1)
            expectedKinds << QStringLiteral("question");
        QCOMPARE(dialogs().kinds(), expectedKinds);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 1);
        QCOMPARE(dm().kbmVANTRELGlobal_ID.AsString(), shownId);
        // The document's file is the command-line file exactly when its record is the one shown.
        QCOMPARE(dm().FileName() == file, shownId == "FILE");
    }

    void anUnreadableCopyIsReportedOnceAndPutAside_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QByteArray>("details");
        // Three broken states: archive bytes that are not an archive, an info file that is not
        // valid JSON, and no info file at all; an empty archive value keeps the good archive
        // leaveCopy wrote.
        QTest::newRow("not an archive") << QByteArray("PK but not really") << QByteArray("{\"path\":\"\",\"saved\":\"2024-03-01T00:00:00Z\"}");
        QTest::newRow("details unreadable") << QByteArray() << QByteArray("{ broken");
        QTest::newRow("details missing") << QByteArray() << QByteArray("-");
    }

    void anUnreadableCopyIsReportedOnceAndPutAside()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QByteArray, details);
        const TRecoveryCopy left = leaveCopy(kRecordA, QString(), QDateTime::currentDateTimeUtc());
        if (!archive.isEmpty()) {
            QFile f(left.archivePath);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(archive);
        }
        if (details == "-") {
            QVERIFY(QFile::remove(left.infoPath));
        } else {
            QFile f(left.infoPath);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(details);
        }
        // A good copy behind it is still offered.
        leaveCopy(kRecordA, QString(), QDateTime::currentDateTimeUtc().addSecs(60));
        // The newer, good copy is offered after the error about the broken one, and Yes loads its
        // single record.
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        makeRecoveringForm();
        showForm();
        QTRY_COMPARE(dialogs().kinds(), (QStringList{QStringLiteral("error"), QStringLiteral("yesno")}));
        QVERIFY(dialogs().lastText(QStringLiteral("error")).startsWith(QStringLiteral("A recovery copy could not be read and was moved to ")));
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 1);
        // The broken copy is moved under "discarded" by its id, not deleted.
        QVERIFY(QFileInfo::exists(QDir(recoveryFolder()).filePath(QStringLiteral("discarded/") + left.id + QStringLiteral(".zip"))));
        QVERIFY(!QFileInfo::exists(left.archivePath));

        // Reported once: the next start says nothing of it.
        m_form.reset();
        // Clearing shown makes the next start's dialogs stand alone; none are expected.
        dialogs().shown.clear();
        makeRecoveringForm();
        showForm();
        QCoreApplication::processEvents();
        QCOMPARE(dialogs().kinds(), QStringList());
    }

    void twoRunningEditorsNeverTouchEachOthersCopy()
    {
        makeRecoveringForm();
        showForm();
        addRecord(dm(), "FIRST");
        wait(5000);
        QVERIFY(hasCopy());
        const TRecoveryCopy firstCopy = recovery().store().ownCopy();

        // A second editor, started while the first runs.
        TVantrelDM secondDm(regional());
        // The second editor gets its own data module, dialogs, clock and settings file, but shares
        // the recovery folder.
        ScriptedDialogs secondDialogs;
        auto clock = std::make_unique<ManualClock>();
        ManualClock* secondClock = clock.get();
        auto second = std::make_unique<TMainForm>(secondDm, &secondDialogs, path(QStringLiteral("second.xml")), QStringList{},
                                                  TRecoverySetup{recoveryFolder(), std::move(clock)});
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        QCoreApplication::processEvents();
        // The first editor is still running, so its copy is not offered to the second.
        QCOMPARE(secondDialogs.kinds(), QStringList()); // the first's copy is not offered
        addRecord(secondDm, "SECOND");
        secondClock->advance(5000);
        second->recovery()->waitForWrite();
        const TRecoveryCopy secondCopy = second->recovery()->store().ownCopy();
        // Each editor writes its own archive, and neither write changes the other's content.
        QVERIFY(secondCopy.archivePath != firstCopy.archivePath);
        QVERIFY(TDeliverableArchive::ReadEntry(secondCopy.archivePath).startsWith("SECOND\t"));
        QVERIFY(TDeliverableArchive::ReadEntry(firstCopy.archivePath).startsWith("FIRST\t"));

        // The second ends normally: its copy goes, the first's stays.
        secondDialogs.answers.enqueue(IUserDialogs::Answer::No);
        // No answers the save question on close, so close succeeds; destroying the form removes
        // only its own copy, and the first editor's copy keeps its content.
        QVERIFY(second->close());
        second.reset();
        QVERIFY(!QFileInfo::exists(secondCopy.archivePath));
        QVERIFY(TDeliverableArchive::ReadEntry(firstCopy.archivePath).startsWith("FIRST\t"));
    }

    void theQuestionNamesTheFileAndTheTime()
    {
        const QDateTime t = QDateTime(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc());
        const QString time = QLocale::system().toString(t.toLocalTime(), QLocale::ShortFormat);
        // The question quotes only the file name without its folders, uses fixed wording for an
        // untitled document, and shows the time in the system locale's short local format.
        QCOMPARE(TRecoveryPrompt::question({QStringLiteral("/a/b/My Wells.zip"), t}),
                 QStringLiteral("Vantrel Editor closed without saving changes to 'My Wells.zip' (%1). Recover them?").arg(time));
        QCOMPARE(TRecoveryPrompt::question({QString(), t}),
                 QStringLiteral("Vantrel Editor closed without saving changes to an untitled document (%1). Recover them?").arg(time));
    }
};

// QTEST_MAIN creates the application object and runs each private slot, with init and cleanup
// around every test function.
QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"

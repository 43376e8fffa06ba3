// The settings over the main window's life, each run from a settings file in
// a temporary folder: what is read at creation, what the Preferences dialog
// and the skins change, what the recent files list keeps, what is written.

#include "ScriptedDialogs.h"

#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "settings/Preferences.h"
#include "settings/Skins.h"
#include "settings/rsStorage.h"
#include "ui/ApplicationMenu.h"
#include "ui/Main.h"
#include "ui/MainCommands.h"
#include "ui/RecentDocumentsPane.h"
#include "ui/RecentFiles.h"
#include "ui/Ribbon.h"
#include "ui/WellGrid.h"
#include "ui/WellGridView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The regional settings given to every data module in these tests: the test's own module, the one
// each restart creates, and the modules that write deliverables.
RegionalSettings regional()
{
    return RegionalSettings(QStringLiteral("M/d/yyyy"), '.', 2016);
}

// Appends and posts one record with the given Global_ID and fixed other fields; after it the
// module has changes, so closing the window asks first (see refusedCloseStoresNothing).
void addRecord(TVantrelDM& dm, const QByteArray& id)
{
    dm.kbmVANTREL.Append();
    dm.kbmVANTRELGlobal_ID.SetAsString(id);
    dm.kbmVANTRELField_Pt_Name.SetAsString("MW-1");
    dm.kbmVANTRELStatus.SetAsString("DRY");
    dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
    dm.kbmVANTREL.Post();
}

// A missing or unreadable file gives the text "(no file)" instead of empty bytes, so a failed
// contains() or match prints something telling.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

// QVERIFY here returns only from this helper, so a failed open is reported but the calling test
// goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A settings file with one section and its keys.
QByteArray settingsFile(const char* section, const QList<std::pair<const char*, QByteArray>>& keys)
{
    // Builds the file in the layout the store writes, with CRLF line ends; values go in unescaped,
    // e.g. ("S", {{"K", "V"}}) gives one <S> holding "<K>V</K>".
    QByteArray out = QByteArray("<?xml version=\"1.0\" ?>\r\n<DOCUMENT>\r\n  <") + section + ">\r\n";
    for (const auto& [name, value] : keys)
        out += QByteArray("    <") + name + ">" + value + "</" + name + ">\r\n";
    return out + "  </" + section + ">\r\n</DOCUMENT>\r\n";
}

// The exact text the store raises when a key under PreferencesForm.rsPropSaver cannot be read as a
// boolean; it only fits keys of that section.
QString keyError(const char* key)
{
    return QStringLiteral("TrsStorage get key value error: Can't read value of key "
                          "\"\\PreferencesForm.rsPropSaver\\%1\" as boolean type.")
        .arg(QLatin1String(key));
}

// Runs action on the Preferences dialog once it is shown modally.
void onPreferencesDialog(std::function<void(TPreferencesForm&)> action)
{
    // Triggering Preferences blocks in the dialog's modal loop, so the action cannot run after the
    // call; instead this timer polls every 10 ms from inside that loop.
    auto* timer = new QTimer(qApp); // owned by the application until it fires
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        // Until the Preferences dialog is the active modal widget (null or another dialog), the
        // timer keeps firing and does nothing.
        if (auto* form = qobject_cast<TPreferencesForm*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, since the action's click closes the dialog and spins
            // events; a still-running timer could fire again and find another modal form.
            timer->stop();
            // deleteLater rather than delete, because the timer is still inside its own timeout
            // slot here.
            timer->deleteLater();
            action(*form);
        }
    });
    timer->start(10);
}

} // namespace

// init gives each test a fresh temporary folder, data module and scripted dialogs; the window
// exists only between start() and end() or cleanup().
class TestMainSettings : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TVantrelDM> m_dm;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TMainForm> m_form;
    // The folder current before init, restored in cleanup before the temporary folder is removed.
    QString m_startFolder;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString settingsPath() const { return path(QStringLiteral("vantrel.xml")); }
    TVantrelDM& dm() { return *m_dm; }
    ScriptedDialogs& dialogs() { return *m_dialogs; }
    TMainForm& form() { return *m_form; }
    TMainCommands& commands() { return *m_form->Commands; }

    // Creation reads the settings file at settingsPath(); the dialogs are passed as a raw pointer
    // and stay owned here, so they must outlive the window.
    TMainForm& start()
    {
        m_form = std::make_unique<TMainForm>(*m_dm, m_dialogs.get(), settingsPath());
        return *m_form;
    }
    // The program's end: the close goes ahead, the window goes.
    void end()
    {
        // A refused close (e.g. Cancel on the unsaved-changes question) fails here; the settings
        // file is written by the accepted close, which is why tests read it after end().
        QVERIFY(m_form->close());
        m_form.reset();
    }
    // end() comes first because the window refers to *m_dm; the new module starts empty, while the
    // settings file in the folder is kept.
    void restart()
    {
        end();
        m_dm = std::make_unique<TVantrelDM>(regional());
        start();
    }

    // Written from a separate module so the test's own module and its change state stay as they
    // are; returns the absolute path in the temporary folder.
    QString writeDeliverable(const QString& name, const QByteArrayList& ids = {"A"})
    {
        TVantrelDM other(regional());
        for (const QByteArray& id : ids)
            addRecord(other, id);
        other.SaveDeliverable(path(name));
        return path(name);
    }

    // Turns file names into the absolute paths the recent files list holds, in the given order.
    QStringList recent(const QStringList& names) const
    {
        QStringList out;
        for (const QString& n : names)
            out << path(n);
        return out;
    }

    // The timer must be armed before the trigger, since trigger() returns only after the modal
    // dialog has closed.
    void preferences(std::function<void(TPreferencesForm&)> action)
    {
        onPreferencesDialog(std::move(action));
        commands().PreferencesLargeButton->trigger();
    }

private slots:
    // The current folder becomes the temporary folder, so relative paths read back from settings
    // resolve there (used by the comma test).
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_startFolder = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        m_dm = std::make_unique<TVantrelDM>(regional());
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }

    // The window goes before the dialogs and module it refers to; the old folder is restored
    // before the temporary one is deleted.
    void cleanup()
    {
        m_form.reset();
        m_dialogs.reset();
        m_dm.reset();
        QDir::setCurrent(m_startFolder);
        m_dir.reset();
    }

    // No settings file exists, so every value comes from the defaults.
    void firstRunTakesTheDefaultsAndWritesOnlyTheMainSection()
    {
        start();
        QCOMPARE(form().Ribbon->ColorSchemeName(), QStringLiteral("Silver"));
        QCOMPARE(form().dxSkinController->SkinName(), QStringLiteral("Silver"));
        QCOMPARE(form().RecentFiles->count(), 0);
        QVERIFY(!form().newItemRowVisible());
        QCOMPARE(form().rsStorage1.RootSection(), QString::fromLatin1(kPreferencesSection));
        // With no stored key, ReadBool returns the defaults passed in: false here and true on the
        // next line.
        QVERIFY(!form().rsStorage1.ReadBool(QStringLiteral("AddGlobal_IDWithLastValue"), false));
        QVERIFY(form().rsStorage1.ReadBool(QStringLiteral("PasteFilePathToClipboardOnSave"), true));
        QVERIFY(dialogs().shown.isEmpty());
        end();
        // Only the main section is written: the recent list empty, ten placement fields starting
        // "0,3", and the ribbon scheme; no Preferences section appears.
        const QRegularExpression written(
            QStringLiteral("^<\\?xml version=\"1.0\" \\?>\r\n"
                           "<!-- Generated by Storage library -->\r\n"
                           "<DOCUMENT>\r\n"
                           "  <MainForm.rsPropSaver1>\r\n"
                           "    <ExtraPanelItems.Text></ExtraPanelItems.Text>\r\n"
                           "    <FormPlacement>0,3(,-?\\d+){8}</FormPlacement>\r\n"
                           "    <Ribbon.ColorSchemeName>Silver</Ribbon.ColorSchemeName>\r\n"
                           "  </MainForm.rsPropSaver1>\r\n"
                           "</DOCUMENT>\r\n$"));
        const QString bytes = QString::fromLatin1(fileBytes(settingsPath()));
        QVERIFY2(written.match(bytes).hasMatch(), qPrintable(bytes));
    }

    void refusedCloseStoresNothing()
    {
        start();
        addRecord(dm(), "A");
        // The answer to the unsaved-changes question that the added record brings up.
        dialogs().answers.enqueue(IUserDialogs::Answer::Cancel);
        QVERIFY(!form().close());
        // The section exists since the saver loaded; nothing was stored in it.
        const TrsSection* section = form().rsStorage1.root().findSection(QStringLiteral("MainForm.rsPropSaver1"));
        QVERIFY(section);
        QVERIFY(section->keys().empty());
    }

    void preferencesOkAtTheDefaultsStoresEverythingAndShowsTheRow()
    {
        start();
        QVERIFY(!form().newItemRowVisible());
        bool shownAsDefaults = false;
        preferences([&](TPreferencesForm& f) {
            // Read inside the dialog while it shows the loaded values, and checked only after
            // trigger() has returned.
            shownAsDefaults = !f.cbAddGlobalID()->isChecked() && f.cbUseNewItemRow()->isChecked()
                              && f.cbPasteFilePathToClipboardOnSave()->isChecked();
            QTest::mouseClick(f.OKButton(), Qt::LeftButton);
        });
        QVERIFY(shownAsDefaults);
        QVERIFY(form().newItemRowVisible());
        end();
        const QByteArray bytes = fileBytes(settingsPath());
        // Pressing OK with nothing changed still stores all three boxes and the dialog's own
        // placement, in this order.
        const QRegularExpression section(QStringLiteral(
            "  <PreferencesForm.rsPropSaver>\r\n"
            "    <AddGlobal_IDWithLastValue>False</AddGlobal_IDWithLastValue>\r\n"
            "    <FormPlacement>0,1(,-?\\d+){8}</FormPlacement>\r\n"
            "    <PasteFilePathToClipboardOnSave>True</PasteFilePathToClipboardOnSave>\r\n"
            "    <UseNewItemRow>True</UseNewItemRow>\r\n"
            "  </PreferencesForm.rsPropSaver>\r\n"));
        QVERIFY2(section.match(QString::fromLatin1(bytes)).hasMatch(), bytes.constData());
    }

    void preferencesCancelStoresNothing()
    {
        start();
        preferences([](TPreferencesForm& f) {
            f.cbAddGlobalID()->setChecked(true);
            f.cbUseNewItemRow()->setChecked(false);
            QTest::mouseClick(f.CancelButton(), Qt::LeftButton);
        });
        QVERIFY(!form().newItemRowVisible());
        // The section exists once the dialog's saver has loaded; Cancel leaves it with no content,
        // so the file gets no Preferences section.
        QVERIFY(!form().rsStorage1.root().findSection(QString::fromLatin1(kPreferencesSection))->hasContent());
        end();
        QVERIFY(!fileBytes(settingsPath()).contains("PreferencesForm"));
    }

    void untickingUseNewItemRowHidesTheRowAtOnce()
    {
        // Written before start so creation already reads UseNewItemRow as true and shows the row.
        writeFile(settingsPath(), settingsFile("PreferencesForm.rsPropSaver", {{"UseNewItemRow", "True"}}));
        start();
        QVERIFY(form().newItemRowVisible());
        preferences([](TPreferencesForm& f) {
            f.cbUseNewItemRow()->setChecked(false);
            QTest::mouseClick(f.OKButton(), Qt::LeftButton);
        });
        QVERIFY(!form().newItemRowVisible());
    }

    // "Yes" put in the file by hand: the read fails with the store's message
    // and only the step that asked is cut short.
    void notBooleanStopsTheRestOfUpdateCommandStates()
    {
        // "Yes" is not a stored boolean form, unlike the "True" and "False" that OK writes.
        writeFile(settingsPath(), settingsFile("PreferencesForm.rsPropSaver", {{"UseNewItemRow", "Yes"}}));
        start();
        // The click and the cell editor it opens each refresh the command
        // states; every refresh shows the same error and nothing else.
        QVERIFY(!dialogs().shown.isEmpty());
        for (const auto& shown : dialogs().shown) {
            QCOMPARE(shown.kind, QStringLiteral("error"));
            QCOMPARE(shown.text, keyError("UseNewItemRow"));
        }
        // Creation went on, but the command states were never set: Save is
        // still enabled although there is nothing to save.
        QVERIFY(commands().FileSaveLargeButton->isEnabled());
        // The dialog's load stops at the bad value too (its box stays
        // unticked); OK stores "True" or "False" again and ends the failures.
        bool useNewItemRowShown = true;
        // OK stores the unticked box as "False", replacing "Yes".
        preferences([&](TPreferencesForm& f) {
            useNewItemRowShown = f.cbUseNewItemRow()->isChecked();
            QTest::mouseClick(f.OKButton(), Qt::LeftButton);
        });
        QVERIFY(!useNewItemRowShown);
        // Still two errors in all since start, so the refresh after OK read the key without
        // failing and enabled nothing wrongly.
        QCOMPARE(dialogs().kinds(), (QStringList{QStringLiteral("error"), QStringLiteral("error")}));
        QVERIFY(!commands().FileSaveLargeButton->isEnabled());
        QVERIFY(!form().newItemRowVisible());
        // An explicit refresh now adds no dialog: the count stays at two.
        form().UpdateCommandStates();
        QCOMPARE(dialogs().kinds().size(), 2);
    }

    void notBooleanReadOnAGridClickIsShown()
    {
        writeFile(settingsPath(), settingsFile("PreferencesForm.rsPropSaver", {{"UseNewItemRow", "Yes"}}));
        const QString file = writeDeliverable(QStringLiteral("a.zip"));
        start();
        // The open's last step, the command states, fails as well.
        QVERIFY_THROWS_EXCEPTION(EVantrelError, form().OpenFile(file));
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 1);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // Errors shown so far come from creation and the open; clearing them leaves only those
        // from the click.
        QTest::qWait(50); // let the grid settle (current row after the load)
        dialogs().shown.clear();
        QTableView* view = form().cxGrid1->cxGrid1DBTableView1;
        // Clicks the centre of the first cell of row 0.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        // The click and the cell editor it opens each refresh the command
        // states; every refresh shows the same error and nothing else.
        QVERIFY(!dialogs().shown.isEmpty());
        for (const auto& shown : dialogs().shown) {
            QCOMPARE(shown.kind, QStringLiteral("error"));
            QCOMPARE(shown.text, keyError("UseNewItemRow"));
        }
    }

    void notBooleanStopsTheNewRecordFillIn()
    {
        writeFile(settingsPath(), settingsFile("PreferencesForm.rsPropSaver", {{"AddGlobal_IDWithLastValue", "Yes"}}));
        start();
        // Creation does not read this key, so no error shows until a new record is begun.
        QVERIFY(dialogs().shown.isEmpty());
        try {
            // Appending runs the new-record fill-in that reads the key; its failure comes out as
            // an exception here, not as a dialog.
            dm().kbmVANTREL.Append();
            QFAIL("no error");
        } catch (const EVantrelError& e) {
            QCOMPARE(e.message(), keyError("AddGlobal_IDWithLastValue"));
        }
    }

    void notBooleanStopsTheClipboardStepAfterASave()
    {
        writeFile(settingsPath(),
                  settingsFile("PreferencesForm.rsPropSaver", {{"PasteFilePathToClipboardOnSave", "Yes"}}));
        start();
        addRecord(dm(), "A");
        // A known text, so an untouched clipboard can be told apart from one that was set.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QString target = path(QStringLiteral("saved.zip"));
        // The queued name answers the Save As file dialog.
        dialogs().fileNames.enqueue(target);
        commands().FileSaveAsLargeButton->trigger();
        QCOMPARE(dialogs().lastText(QStringLiteral("error")), keyError("PasteFilePathToClipboardOnSave"));
        // Saved and listed; the clipboard and the command states untouched.
        QVERIFY(QFile::exists(target));
        QVERIFY(!dm().IsDirty());
        QCOMPARE(form().RecentFiles->paths(), QStringList{target});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(commands().FileSaveLargeButton->isEnabled());
    }

    void recentFilesFollowOpensAndSaves()
    {
        const QString a = writeDeliverable(QStringLiteral("a.zip"));
        const QString b = writeDeliverable(QStringLiteral("b.zip"));
        start();
        form().OpenFile(a);
        form().OpenFile(b);
        form().OpenFile(a);
        // Reopening a moves it to the top without a second entry: a, b, a leaves a then b.
        QCOMPARE(form().RecentFiles->paths(), recent({"a.zip", "b.zip"}));

        // A deliverable saved under a new name goes on top.
        dialogs().fileNames.enqueue(path(QStringLiteral("c.zip")));
        commands().FileSaveAsLargeButton->trigger();
        QCOMPARE(form().RecentFiles->paths(), recent({"c.zip", "a.zip", "b.zip"}));

        // An export never enters the list, whether it is written or fails.
        dialogs().fileNames.enqueue(path(QStringLiteral("out.csv")));
        // The queued name answers the export's file dialog.
        commands().ExportLargeButton->trigger();
        QCOMPARE(form().RecentFiles->paths(), recent({"c.zip", "a.zip", "b.zip"}));
    }

    void clickedEntryOpensAndMovesToTheTop()
    {
        const QString a = writeDeliverable(QStringLiteral("a.zip"), {"A1"});
        const QString b = writeDeliverable(QStringLiteral("b.zip"), {"B1", "B2"});
        start();
        form().OpenFile(a);
        form().OpenFile(b);
        QCOMPARE(form().ApplicationMenu->extraPane(), form().RecentDocumentsPane);
        // Index 1 is the second entry: after opening a then b the list reads b, a, so this opens
        // a.
        emit form().RecentDocumentsPane->itemClicked(1);
        QCOMPARE(dm().FileName(), a);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 1);
        // The opened entry moved to the top, giving a, b.
        QCOMPARE(form().RecentFiles->paths(), recent({"a.zip", "b.zip"}));
        QVERIFY(dialogs().shown.isEmpty());

        // With changes, the question comes first; Cancel keeps everything.
        addRecord(dm(), "A2");
        dialogs().answers.enqueue(IUserDialogs::Answer::Cancel);
        // Index 1 is now b; Cancel on the question stops the open, so a and its two records
        // remain.
        emit form().RecentDocumentsPane->itemClicked(1);
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("question")});
        QCOMPARE(dm().FileName(), a);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 2);
    }

    void deletedFileStaysListedUntilClickedOrRestarted()
    {
        const QString a = writeDeliverable(QStringLiteral("a.zip"));
        const QString b = writeDeliverable(QStringLiteral("b.zip"));
        const QString c = writeDeliverable(QStringLiteral("c.zip"));
        start();
        // Opened a, b, c, so the list reads c, b, a.
        for (const QString& f : {a, b, c})
            form().OpenFile(f);
        QVERIFY(QFile::remove(b));
        QVERIFY(QFile::remove(a));
        // Removing files from disk does not change the list by itself.
        QCOMPARE(form().RecentFiles->count(), 3);

        // Clicked: the invalid-file error, and its entry is gone.
        emit form().RecentDocumentsPane->itemClicked(1);
        QCOMPARE(dialogs().lastText(QStringLiteral("error")),
                 QStringLiteral("The file '%1' does not appear to be a valid Vantrel data file.").arg(b));
        QCOMPARE(form().RecentFiles->paths(), recent({"c.zip", "a.zip"}));

        // The other one is dropped by the pruning at the next start.
        restart();
        QCOMPARE(form().RecentFiles->paths(), recent({"c.zip"}));
    }

    void fiftyEntriesAndTwoLetterCasesKeptAcrossARestart()
    {
        QStringList names;
        // Names w00 to w49, zero-padded to two digits.
        for (int i = 0; i < 50; ++i)
            names << QStringLiteral("w%1.zip").arg(i, 2, 10, QLatin1Char('0'));
        // Two names that differ only in letter case; the count of 52 shows both stay listed and
        // nothing caps the list at 50.
        names << QStringLiteral("Wells.zip") << QStringLiteral("wells.zip");
        start();
        for (const QString& n : names)
            form().OpenFile(writeDeliverable(n));
        QCOMPARE(form().RecentFiles->count(), 52);
        form().RecentFiles->setPinned(0, true);
        restart();
        // The last opened file is on top, so the expected list is the open order reversed.
        QStringList newestFirst = recent(names);
        std::reverse(newestFirst.begin(), newestFirst.end());
        QCOMPARE(form().RecentFiles->paths(), newestFirst);
        // The pin set on the top entry is not kept across the restart.
        QVERIFY(!form().RecentFiles->isPinned(0));
    }

    void commaInAPathSplitsItAtTheRestart()
    {
        const QString comma = writeDeliverable(QStringLiteral("north,south.zip"));
        const QString plain = writeDeliverable(QStringLiteral("plain.zip"));
        start();
        form().OpenFile(plain);
        form().OpenFile(comma);
        QCOMPARE(form().RecentFiles->paths(), (QStringList{comma, plain}));
        end();
        // The list is written as one quoted string, its entries joined by commas, with the quotes
        // as &quot; entities.
        QVERIFY(fileBytes(settingsPath())
                    .contains("<ExtraPanelItems.Text>&quot;" + comma.toUtf8() + "," + plain.toUtf8()
                              + "&quot;</ExtraPanelItems.Text>"));
        // Neither part names a file ("south.zip" is relative: no such file in
        // the current folder), so the pruning keeps only the plain one.
        m_dm = std::make_unique<TVantrelDM>(regional());
        // end() already ran above, so only the module is renewed before this start reads the file
        // again.
        start();
        QCOMPARE(form().RecentFiles->paths(), QStringList{plain});
    }

    void skinIsNotStoredAndTheRibbonSchemeIs()
    {
        start();
        // The Blue button changes the skin and the application palette but leaves the ribbon
        // scheme at Silver.
        commands().BlueSchemeLargeButton->trigger();
        QCOMPARE(form().dxSkinController->SkinName(), QStringLiteral("Blue"));
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 TdxSkinController::scheme(QStringLiteral("Blue"))->palette.color(QPalette::Window));
        QCOMPARE(form().Ribbon->ColorSchemeName(), QStringLiteral("Silver"));
        QVERIFY(dialogs().shown.isEmpty());
        restart();
        // The skin is not read from settings, so every start returns to Silver.
        QCOMPARE(form().dxSkinController->SkinName(), QStringLiteral("Silver"));
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 TdxSkinController::scheme(QStringLiteral("Silver"))->palette.color(QPalette::Window));
        end();
        QVERIFY(fileBytes(settingsPath()).contains("<Ribbon.ColorSchemeName>Silver</Ribbon.ColorSchemeName>"));
    }

    void storedRibbonScheme_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("ribbon");
        QTest::newRow("Blue") << QByteArray("Blue") << QStringLiteral("Blue");
        // The stored name is matched without regard to case and shown in its own spelling.
        QTest::newRow("letter case ignored") << QByteArray("bLACK") << QStringLiteral("Black");
        // An unknown name leaves the ribbon at Black, the scheme it has before the stored value is
        // applied.
        QTest::newRow("unknown keeps the window's Black") << QByteArray("Purple") << QStringLiteral("Black");
    }

    void storedRibbonScheme()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, ribbon);
        writeFile(settingsPath(), settingsFile("MainForm.rsPropSaver1", {{"Ribbon.ColorSchemeName", stored}}));
        start();
        QCOMPARE(form().Ribbon->ColorSchemeName(), ribbon);
        // The rest of the program starts with the Silver skin whatever the ribbon.
        QCOMPARE(form().dxSkinController->SkinName(), QStringLiteral("Silver"));
        end();
        // The ribbon's resulting scheme is written back, not the stored text: "bLACK" and "Purple"
        // both come back as "Black".
        QVERIFY(fileBytes(settingsPath())
                    .contains("<Ribbon.ColorSchemeName>" + ribbon.toLatin1() + "</Ribbon.ColorSchemeName>"));
    }

    // The window is maximised at creation; the stored rectangle is where it
    // goes when restored, and it is stored again at the end.
    void placementRestoredUnderTheMaximisedWindow_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("written");
        // The last four fields are left, top, right, bottom: 610 - 10 gives width 600 and 420 - 20
        // height 400; the second field comes back as 3.
        QTest::newRow("ten fields") << QByteArray("0,1,-1,-1,-1,-1,10,20,610,420")
                                    << QByteArray("0,3,-1,-1,-1,-1,10,20,610,420");
        // An empty expected text marks a row whose stored value must not be applied or written
        // back.
        QTest::newRow("nine fields are ignored") << QByteArray("0,1,-1,-1,-1,10,20,610,420") << QByteArray();
    }

    void placementRestoredUnderTheMaximisedWindow()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, written);
        writeFile(settingsPath(), settingsFile("MainForm.rsPropSaver1", {{"FormPlacement", stored}}));
        start();
        QVERIFY(form().isMaximized());
        // The geometry the maximised window would take when restored.
        const QRect normal = form().normalGeometry();
        end();
        const QByteArray bytes = fileBytes(settingsPath());
        if (!written.isEmpty()) {
            QCOMPARE(normal, QRect(10, 20, 600, 400));
            QVERIFY2(bytes.contains("<FormPlacement>" + written + "</FormPlacement>"), bytes.constData());
        } else {
            QVERIFY(normal != QRect(10, 20, 600, 400));
            // The nine-field text is dropped; whatever placement is written at the end differs
            // from it.
            QVERIFY2(!bytes.contains("<FormPlacement>" + stored + "</FormPlacement>"), bytes.constData());
        }
    }

    void unparsableFileStopsTheStartAndIsNamed()
    {
        // Cut off inside a start tag, so the parser cannot finish the document.
        const QByteArray bad = "<DOCUMENT><MainForm.rsPropSaver1 a=\"1\"";
        writeFile(settingsPath(), bad);
        try {
            start();
            QFAIL("no error");
        } catch (const EVantrelError& e) {
            // The store's parser message, with the settings path in it, reaches the test as an
            // exception from creation.
            QVERIFY2(e.message().startsWith(QLatin1String("TrsXMLData parser error: ")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(settingsPath()), qPrintable(e.message()));
        }
        // The failed start does not rewrite the file; its bytes stay as written.
        QCOMPARE(fileBytes(settingsPath()), bad);
    }
};

// Provides main(), which creates the QApplication that the widgets, palette and clipboard in these
// tests need.
QTEST_MAIN(TestMainSettings)
#include "test_main_settings.moc"

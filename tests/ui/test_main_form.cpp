// The window's commands driven through a scripted dialogs double.

#include "MainFormFixture.h"

#include "deliverable/DeliverableArchive.h"
#include "gridview/GridFilter.h"
#include "gridview/GridRowView.h"
#include "output/ComponentPrinter.h"
#include "output/ReportPreview.h"
#include "records/BusyScope.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "settings/Skins.h"
#include "ui/About.h"
#include "ui/EditCommands.h"
#include "ui/ApplicationMenu.h"
#include "ui/HelpWindow.h"
#include "ui/Main.h"
#include "ui/MainCommands.h"
#include "ui/MainStatusBar.h"
#include "ui/OpenReport.h"
#include "ui/Ribbon.h"
#include "ui/RibbonKeyTips.h"
#include "ui/ScreenFill.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// The save prompt, compared word for word; the two spaces after the first sentence are part of the
// expected text.
const QString kQuestion = QStringLiteral("Do you wish to save the current file before proceeding?  "
                                         "If you select \"No\" then your changes will be lost.");

// Reads the Global_ID of each record by row index, in table order, so the result can be compared
// as a list.
QByteArrayList idsOf(TVantrelDM& dm)
{
    QByteArrayList out;
    for (int r = 0; r < dm.kbmVANTREL.RecordCount(); ++r)
        out << dm.kbmVANTREL.asStringAt(r, fiGlobal_ID);
    return out;
}

// The records of a deliverable, read by a data module of its own.
QByteArrayList idsIn(const QString& path)
{
    // A data module of its own, so reading the file leaves the window's records and file name
    // alone.
    TVantrelDM dm(regional());
    // A file that is not a deliverable yields a one-item list, so a failed QCOMPARE prints a
    // readable value instead of an empty list.
    if (!dm.IsValidDeliverable(path))
        return {"<not a deliverable>"};
    dm.OpenDeliverable(path);
    return idsOf(dm);
}

// SHA-256 of the file's bytes. A file that cannot be opened gives an empty array, so a file that
// did not exist before and still does not compares equal.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The fixture provides the window and its parts: form, dm, dialogs, commands, part, path,
// writeDeliverable, settingsPath, m_dir and m_form. init and cleanup rebuild it for each test
// function.
class TestMainForm : public QObject, private MainFormFixture {
    Q_OBJECT
private:

    // The document opened in the window, unchanged.
    QString openInForm(const QString& name, const QByteArrayList& ids)
    {
        // Writes the records into the temporary folder and opens them through the window, leaving
        // the document unmodified.
        const QString file = writeDeliverable(name, ids);
        form().OpenFile(file);
        return file;
    }

    // The window shown and active, the focus where start-up put it.
    void showActive()
    {
        form().show();
        // Key events sent with QTest reach a widget only when its window is active, so the window
        // is made active and waited for.
        QApplication::setActiveWindow(&form());
        QVERIFY(QTest::qWaitForWindowActive(&form()));
    }

    // The grid's table view, where start-up puts the keyboard focus.
    QTableView* gridView() { return grid()->cxGrid1DBTableView1; }

    // The letters the ribbon's key tips show, in order.
    QStringList keyTips()
    {
        QStringList out;
        // shownTips yields letter and target pairs; only the letters are kept, in the order given.
        for (const auto& [tip, target] : part<TRibbon>()->keyTips()->shownTips())
            out << tip;
        return out;
    }

    // "Save As Export Print" as 0/1 for the four commands that change.
    QString states()
    {
        // For example "0111" means Save is off while Save As, Export and Print are on.
        const TMainCommands& c = commands();
        return QStringLiteral("%1%2%3%4")
            .arg(int(c.FileSaveLargeButton->isEnabled()))
            .arg(int(c.FileSaveAsLargeButton->isEnabled()))
            .arg(int(c.ExportLargeButton->isEnabled()))
            .arg(int(c.PrintLargeButton->isEnabled()));
    }

private slots:
    // Each test calls makeForm itself, so it can write files or settings before the window is
    // built.
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void commandsCarryTheirNamesCaptionsHintsAndCategories()
    {
        makeForm();
        // One expected set of properties per command; the key column is empty for commands that
        // have no shortcut.
        struct Row {
            QAction* action;
            const char* name;
            const char* caption;
            const char* hint;
            const char* category;
            bool icon;
            const char* key; // the shortcut, told in the tool tip
        };
        const TMainCommands& c = commands();
        const Row rows[] = {
            {c.FileNewLargeButton, "FileNewLargeButton", "New", "New", "File", true, "Ctrl+N"},
            {c.FileOpenLargeButton, "FileOpenLargeButton", "Open...", "Open", "File", true, "Ctrl+O"},
            {c.FileSaveLargeButton, "FileSaveLargeButton", "Save", "Save", "File", true, "Ctrl+S"},
            {c.FileSaveAsLargeButton, "FileSaveAsLargeButton", "Save As...", "Save As", "File", false, "Ctrl+Shift+S"},
            {c.ExportLargeButton, "ExportLargeButton", "Export...", "Export", "File", false, "Ctrl+E"},
            {c.PrintLargeButton, "PrintLargeButton", "Print...", "Print", "File", true, "Ctrl+P"},
            {c.FileExitLargeButton, "FileExitLargeButton", "Exit", "Exit", "File", true, "Ctrl+Q"},
            {c.HelpLargeButton, "HelpLargeButton", "Help", "Vantrel Editor Help", "Default", true, "F1"},
            {c.AboutLargeButton, "AboutLargeButton", "About...", "About Vantrel Editor", "Default", true, ""},
            {c.SilverSchemeLargeButton, "SilverSchemeLargeButton", "Silver", "Silver", "Appearance", true, ""},
            {c.BlueSchemeLargeButton, "BlueSchemeLargeButton", "Blue", "Blue", "Appearance", true, ""},
            {c.BlackSchemeLargeButton, "BlackSchemeLargeButton", "Black", "Black", "Appearance", true, ""},
            {c.PreferencesLargeButton, "PreferencesLargeButton", "Preferences", "Preferences", "Settings", true, ""},
            {c.ChartLargeButton, "ChartLargeButton", "Chart", "Chart the current record's well", "View", true, ""},
        };
        // The 14 rows below match the 14 commands, so every command is checked.
        QCOMPARE(c.all().size(), 14);
        for (const Row& r : rows) {
            QCOMPARE(r.action->objectName(), QLatin1String(r.name));
            QCOMPARE(r.action->text(), QLatin1String(r.caption));
            const QString key = QLatin1String(r.key);
            // A command with a key shows it in brackets after the hint, e.g. "Save (Ctrl+S)"; one
            // without shows the hint alone, e.g. "About Vantrel Editor".
            QCOMPARE(r.action->toolTip(), key.isEmpty() ? QLatin1String(r.hint)
                                                        : QLatin1String(r.hint) + QStringLiteral(" (") + key + u')');
            QCOMPARE(r.action->statusTip(), QLatin1String(r.hint));
            QCOMPARE(r.action->property(kCategoryProperty).toString(), QLatin1String(r.category));
            // icon().isNull() must differ from the flag, so a command has an icon exactly when its
            // row says true; Save As and Export have none.
            QVERIFY2(r.action->icon().isNull() != r.icon, r.name);
            // An empty key string gives an empty QKeySequence, so commands without a key must have
            // no shortcut.
            QCOMPARE(r.action->shortcut(), QKeySequence(key));
        }
        // The application menu shows captions and hints, no shortcut.
        for (QToolButton* item : part<TApplicationMenu>()->items() + part<TApplicationMenu>()->footerButtons()) {
            // No '+' in the text and no '(' in the tool tip: the shortcut suffix the actions carry
            // does not reach the application menu.
            QVERIFY2(!item->text().contains(u'+') && !item->toolTip().contains(u'('), qPrintable(item->toolTip()));
            QVERIFY(!item->toolTip().isEmpty());
        }
    }

    void ribbonMenuAndToolbarShowTheCommandsInOrder()
    {
        makeForm();
        TRibbon& ribbon = *part<TRibbon>();
        QCOMPARE(ribbon.tabBar()->count(), 2);
        QCOMPARE(ribbon.tabBar()->tabText(0), QStringLiteral("Home"));
        QCOMPARE(ribbon.tabBar()->tabText(1), QStringLiteral("Options"));
        // The Home tab is current at start.
        QCOMPARE(ribbon.tabBar()->currentIndex(), 0);

        // Each group: its caption, then its buttons with "|" for a sub-group bar.
        const auto describe = [](TRibbonGroup* group) {
            // The group's caption comes first, then its children in the order children() returns
            // them. Buttons add their action's text and the sub-group bar adds "|"; other children
            // add nothing.
            QStringList parts{group->caption()};
            for (QObject* child : group->children()) {
                if (auto* button = qobject_cast<QToolButton*>(child))
                    parts << button->defaultAction()->text();
                else if (child->objectName() == QLatin1String("ribbonSubGroupBar"))
                    parts << QStringLiteral("|");
            }
            return parts.join(QLatin1Char(' '));
        };
        QStringList home;
        for (TRibbonGroup* g : ribbon.groups(0))
            home << describe(g);
        QStringList options;
        for (TRibbonGroup* g : ribbon.groups(1))
            options << describe(g);
        // For example, "File New Open... Save Print... | Exit" puts a bar between Print... and
        // Exit. Save As and Export are not on the ribbon; the menu has them.
        QCOMPARE(home, (QStringList{QStringLiteral("File New Open... Save Print... | Exit"),
                                    QStringLiteral("Edit Undo Redo"), QStringLiteral("View Chart"),
                                    QStringLiteral("Help Help | About..."), QStringLiteral("Checks Check")}));
        QCOMPARE(options, (QStringList{QStringLiteral("Appearance Silver Blue Black"),
                                       QStringLiteral("Settings Preferences")}));

        QStringList toolbar;
        for (QToolButton* b : ribbon.quickAccessButtons())
            toolbar << b->defaultAction()->text();
        // The quick access toolbar holds four commands; these are the 1 to 4 of the top-level key
        // tips.
        QCOMPARE(toolbar, (QStringList{"New", "Open...", "Save", "Print..."}));

        TApplicationMenu& menu = *part<TApplicationMenu>();
        QStringList items;
        for (QToolButton* b : menu.items())
            items << b->text();
        QCOMPARE(items, (QStringList{"New", "Open...", "Save", "Save As...", "Export...", "Print..."}));
        QStringList foot;
        for (QToolButton* b : menu.footerButtons())
            foot << b->text();
        QCOMPARE(foot, (QStringList{"Preferences", "Exit"}));
        QCOMPARE(menu.extraPaneHeading(), QStringLiteral("Recent Documents"));

        // One enabled state: the menu's item follows its action.
        QVERIFY(!menu.items().at(3)->isEnabled());
        // Item 3 is Save As; adding a record and refreshing the states turns it on.
        addRecord(dm(), "A");
        form().UpdateCommandStates();
        QVERIFY(menu.items().at(3)->isEnabled());
    }

    void menuItemRunsItsCommandAfterClosingTheMenu()
    {
        makeForm();
        TApplicationMenu& menu = *part<TApplicationMenu>();
        menu.popupBelow(part<TRibbon>()->applicationButton());
        QVERIFY(menu.isVisible());
        // Item 1 is Open.... The menu must be hidden once the click returns, and the open dialog
        // must have been asked once.
        menu.items().at(1)->click(); // Open...
        QVERIFY(!menu.isVisible());
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("open")});
    }

    // Each shortcut, typed in the grid, runs its command once and nothing
    // else; what the command did shows in the boxes it asked.
    void shortcutsReachTheirCommands_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("boxes");
        // New, Open and Exit ask the save question because the document is made dirty below; Save
        // writes to the opened file without a dialog.
        const QString question = QStringLiteral("question");
        QTest::newRow("Ctrl+N New") << QKeySequence(QStringLiteral("Ctrl+N")) << "FileNewLargeButton" << QStringList{question};
        QTest::newRow("Ctrl+O Open") << QKeySequence(QStringLiteral("Ctrl+O")) << "FileOpenLargeButton"
                                     << QStringList{question};
        QTest::newRow("Ctrl+S Save") << QKeySequence(QStringLiteral("Ctrl+S")) << "FileSaveLargeButton" << QStringList{};
        QTest::newRow("Ctrl+Shift+S Save As") << QKeySequence(QStringLiteral("Ctrl+Shift+S")) << "FileSaveAsLargeButton"
                                              << QStringList{QStringLiteral("save")};
        QTest::newRow("Ctrl+E Export") << QKeySequence(QStringLiteral("Ctrl+E")) << "ExportLargeButton"
                                       << QStringList{QStringLiteral("export")};
        // Print asks no box; its modal preview is caught by the timer in the test instead.
        QTest::newRow("Ctrl+P Print") << QKeySequence(QStringLiteral("Ctrl+P")) << "PrintLargeButton" << QStringList{};
        QTest::newRow("Ctrl+Q Exit") << QKeySequence(QStringLiteral("Ctrl+Q")) << "FileExitLargeButton"
                                     << QStringList{question};
        // The help file is cleared in the test, so F1 shows an information box rather than the
        // help window.
        QTest::newRow("F1 Help") << QKeySequence(QStringLiteral("F1")) << "HelpLargeButton"
                                 << QStringList{QStringLiteral("information")};
    }

    void shortcutsReachTheirCommands()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, command);
        QFETCH(QStringList, boxes);
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A"});
        // An empty answer queue acts as Cancel, so the dirty document stays and the window stays
        // open after Exit.
        addRecord(dm(), "B"); // unsaved: New, Open and Exit ask first (Cancel)
        form().UpdateCommandStates();
        part<TApplicationHelp>()->setHelpFile(QString());
        showActive();
        QVERIFY(gridView()->hasFocus());

        // One spy per command, so the test can see that only the command named in the row fired.
        std::vector<std::pair<QAction*, std::unique_ptr<QSignalSpy>>> spies;
        for (QAction* a : commands().all())
            spies.emplace_back(a, std::make_unique<QSignalSpy>(a, &QAction::triggered));
        // The print preview is modal: closed once it shows.
        bool previewShown = false;
        QTimer closer;
        // The preview runs modally and blocks keySequence until it closes. Polling every 20 ms for
        // it lets the call return and records that it was shown.
        connect(&closer, &QTimer::timeout, &closer, [&] {
            if (auto* preview = qobject_cast<TReportPreviewDialog*>(QApplication::activeModalWidget())) {
                previewShown = true;
                preview->reject();
            }
        });
        closer.start(20);

        // Sent to the grid, which has the focus, so the shortcut must work from there.
        QTest::keySequence(gridView(), keys);
        for (const auto& [action, spy] : spies)
            QCOMPARE(spy->size(), action->objectName() == command ? 1 : 0);
        QCOMPARE(dialogs().kinds(), boxes);
        if (command == QLatin1String("FileSaveLargeButton")) {
            // Save wrote both records into the opened file and cleared the dirty flag.
            QCOMPARE(idsIn(file), (QByteArrayList{"A", "B"}));
            QVERIFY(!dm().IsDirty());
        }
        // Only the Print row may have shown the preview.
        QCOMPARE(previewShown, command == QLatin1String("PrintLargeButton"));
        // Exit asked and was cancelled: the window stays.
        QVERIFY(form().isVisible());
    }

    void theUserGuideListsEveryShortcut()
    {
        QFile guide(QStringLiteral(VANTREL_BUILD_DIR "/help/keyboard.html"));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(guide.readAll());
        makeForm();
        QList<QAction*> actions = commands().all();
        // Undo and Redo come from TEditCommands, not from commands().all(), so they are added to
        // the actions checked.
        actions << part<TEditCommands>()->EditUndoLargeButton << part<TEditCommands>()->EditRedoLargeButton;
        // The closing '<' makes each key match in full. Without it, "<kbd>Ctrl+S" would also be
        // found inside "<kbd>Ctrl+Shift+S</kbd>".
        for (QAction* a : actions)
            for (const QKeySequence& k : a->shortcuts())
                QVERIFY2(text.contains(QStringLiteral("<kbd>") + k.toString(QKeySequence::PortableText) + u'<'),
                         qPrintable(k.toString()));
        // Alt+F and F10 belong to no action, so they are checked on their own.
        QVERIFY(text.contains(QLatin1String("<kbd>Alt+F</kbd>")));
        QVERIFY(text.contains(QLatin1String("<kbd>F10</kbd>")));
        // Every key tip of both tabs.
        for (QToolButton* b : part<TRibbon>()->findChildren<QToolButton*>())
            if (b->property(kKeyTipProperty).isValid())
                QVERIFY2(text.contains(QStringLiteral("<kbd>") + b->property(kKeyTipProperty).toString() +
                                       QStringLiteral("</kbd> ") + b->text()),
                         qPrintable(b->text()));
        QFile index(QStringLiteral(VANTREL_BUILD_DIR "/help/index.html"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        // The contents page must link to the keyboard page.
        QVERIFY(index.readAll().contains("href=\"keyboard.html\""));
    }

    void focusIsInTheGridAtStart()
    {
        makeForm();
        showActive();
        // Start-up puts the focus in the grid, not on the ribbon.
        QCOMPARE(QApplication::focusWidget(), gridView());
        // Arrows move in the grid, not between the ribbon's tabs.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // The Right arrow moves within the grid, so the ribbon stays on tab 0.
        QCOMPARE(part<TRibbon>()->tabBar()->currentIndex(), 0);
    }

    void applicationMenuByKeyboard()
    {
        const QString a = writeDeliverable(QStringLiteral("a.zip"), {"A"});
        const QString b = writeDeliverable(QStringLiteral("b.zip"), {"B1", "B2"});
        makeForm();
        form().OpenFile(a);
        // Opened in this order, the recent list starts with b.zip.
        form().OpenFile(b); // the recent list: b.zip, a.zip
        showActive();
        TApplicationMenu& menu = *part<TApplicationMenu>();

        // Alt+F drops the menu with its first item focused; Down, Enter runs Open.
        QTest::keyClick(gridView(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(menu.isVisible());
        // Alt+F focuses item 0, New.
        QCOMPARE(QApplication::focusWidget(), menu.items().at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), menu.items().at(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // wraps to the foot's Exit
        // From item 0, Up wraps to the last footer button, Exit, at footer index 1.
        QCOMPARE(QApplication::focusWidget(), menu.footerButtons().at(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // From Exit, Down wraps to item 0 and the next Down reaches item 1, Open, so Return runs
        // Open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!menu.isVisible());
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("open")});

        // Right goes to Recent Documents; Down, Enter opens the second entry.
        QTest::keyClick(gridView(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(menu.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // Right enters the recent list at entry 0, b.zip; Down moves to entry 1, a.zip.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("RecentEntry0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("RecentEntry1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        // Left leaves the recent list for item 0.
        QCOMPARE(QApplication::focusWidget(), menu.items().at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Right enters the list again at entry 0, so after Down, Enter opens entry 1, a.zip. The
        // document is unchanged, so no question is asked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QVERIFY(!menu.isVisible());
        QCOMPARE(dm().FileName(), a);
        QCOMPARE(idsOf(dm()), QByteArrayList{"A"});

        // An entry's accelerator, typed while an item has the focus.
        QTest::keyClick(gridView(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(menu.isVisible());
        // With a.zip just opened it is now first, so the accelerator 2 opens b.zip.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2); // b.zip is second now
        QVERIFY(!menu.isVisible());
        QCOMPARE(dm().FileName(), b);
        // Esc closes the menu and runs nothing.
        QTest::keyClick(gridView(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(menu.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!menu.isVisible());
        // Esc ran nothing, so the only dialog is still the one open from earlier.
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("open")});
        // No key tips were left behind by Alt+F.
        QVERIFY(keyTips().isEmpty());
    }

    void keyTipsOnAltAndF10()
    {
        makeForm();
        showActive();
        // Alt alone: the top level's letters.
        QTest::keyClick(gridView(), Qt::Key_Alt);
        // Seven letters: F for the menu, H and O for the tabs, and 1 to 4 for the quick access
        // toolbar.
        QCOMPARE(keyTips(), (QStringList{"F", "H", "O", "1", "2", "3", "4"}));
        // A tab's letter shows its buttons' letters; one of them runs it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O);
        QCOMPARE(part<TRibbon>()->tabBar()->currentIndex(), 1);
        // S, B, K and P follow the Options buttons Silver, Blue, Black and Preferences. K below
        // runs Black and puts the letters away.
        QCOMPARE(keyTips(), (QStringList{"S", "B", "K", "P"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
        QVERIFY(keyTips().isEmpty());
        QCOMPARE(part<TdxSkinController>()->SkinName(), QStringLiteral("Black"));
        // Esc steps back, then away; no letter reached the grid.
        QTest::keyClick(gridView(), Qt::Key_F10);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H);
        // F10 also starts the key tips. H shows one letter for each of the 11 Home buttons listed
        // in the ribbon check above.
        QCOMPARE(keyTips(), (QStringList{"N", "O", "S", "P", "X", "Z", "Y", "R", "H", "A", "C"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The first Esc returns to the top level's seven letters; the second puts them away.
        QCOMPARE(keyTips().size(), 7);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(keyTips().isEmpty());
        // F and Home's O: the menu, then Open's dialog.
        QTest::keyClick(gridView(), Qt::Key_Alt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
        QTRY_VERIFY(part<TApplicationMenu>()->isVisible());
        // Hidden directly so that the next Alt starts from the window with no menu open.
        part<TApplicationMenu>()->hide();
        QTest::keyClick(gridView(), Qt::Key_Alt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O);
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("open")});
        // The open dialog was asked, but no name was queued, so no file was read and the table
        // stays empty.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
        // Alt pressed twice puts the letters away.
        QTest::keyClick(gridView(), Qt::Key_Alt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
        QVERIFY(keyTips().isEmpty());
    }

    // Save As and Export ask before they replace a file that is not the
    // document's own.
    void overwriteIsAsked_data()
    {
        QTest::addColumn<QString>("command");
        // "current" is the document's own file and "new" a name that does not exist, so only
        // "other" should be asked about.
        QTest::addColumn<QString>("target"); // "other", "current" or "new"
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        const int yes = int(IUserDialogs::Answer::Yes), no = int(IUserDialogs::Answer::No);
        for (const char* command : {"save", "export"}) {
            const QByteArray c(command);
            const QString name = QString::fromLatin1(command);
            QTest::newRow(c + ", other file, No") << name << "other" << no << true << false;
            QTest::newRow(c + ", other file, Yes") << name << "other" << yes << true << true;
            // The answer is No, yet the file is written: choosing the document's own file asks
            // nothing.
            QTest::newRow(c + ", the document itself") << name << "current" << no << false << true;
            QTest::newRow(c + ", new file") << name << "new" << no << false << true;
        }
    }

    void overwriteIsAsked()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        makeForm();
        const QString current = openInForm(QStringLiteral("wells.zip"), {"A"});
        addRecord(dm(), "B");
        const QString other = writeDeliverable(QStringLiteral("other.zip"), {"X", "Y", "Z"});
        // Picks the file the save or export dialog returns for this row.
        const QString chosen = target == QLatin1String("other")     ? other
                               : target == QLatin1String("current") ? current
                                                                     : path(QStringLiteral("new.zip"));
        // For "new" the file does not exist yet, so the hash is empty.
        const QByteArray before = hashOf(chosen);
        // The name answers the file dialog, and the answer is used only if the replace question
        // comes.
        dialogs().fileNames.enqueue(chosen);
        dialogs().answers.enqueue(IUserDialogs::Answer(answer));
        (command == QLatin1String("save") ? commands().FileSaveAsLargeButton : commands().ExportLargeButton)->trigger();

        // The file dialog's own kind ("save" or "export") comes first, then "yesno" only when the
        // replace question is asked.
        const QStringList expectedKinds = asked ? QStringList{command, QStringLiteral("yesno")} : QStringList{command};
        QCOMPARE(dialogs().kinds(), expectedKinds);
        if (asked) {
            QCOMPARE(dialogs().lastText(QStringLiteral("yesno")), QStringLiteral("'other.zip' already exists. Replace it?"));
            // The replace question defaults to No.
            QCOMPARE(dialogs().yesNoDefaults, QList<IUserDialogs::Answer>{IUserDialogs::Answer::No});
        }
        if (written) {
            // A write holds the open record and the added one, and the document takes the chosen
            // name.
            QCOMPARE(idsIn(chosen), (QByteArrayList{"A", "B"}));
            QCOMPARE(dm().FileName(), chosen);
        } else {
            QCOMPARE(hashOf(chosen), before);
            QCOMPARE(dm().FileName(), current);
            QVERIFY(dm().IsDirty());
        }
    }

    void statusBarCountsRecordsAndTellsSavesAndExports()
    {
        makeForm();
        // The label is found by object name and must sit in the status bar.
        const QLabel* count = part<QLabel>(QStringLiteral("RecordCountLabel"));
        QVERIFY(form().statusBar()->isAncestorOf(count));
        QCOMPARE(count->text(), QStringLiteral("0 records"));
        openInForm(QStringLiteral("wells.zip"), {"A", "B", "C"});
        QCOMPARE(count->text(), QStringLiteral("3 records"));
        addRecord(dm(), "D");
        QCOMPARE(count->text(), QStringLiteral("4 records"));

        // A filter that hides some rows: how many are shown.
        TGridFilter filter;
        // Global_ID equal to B leaves one of the four records in view, giving "1 of 4 records
        // shown".
        filter.conditions = {{fiGlobal_ID, TFilterOperator::Equals, "B"}};
        QVERIFY(grid()->setFilter(filter));
        QCOMPARE(count->text(), QStringLiteral("1 of 4 records shown"));
        grid()->setFilter(TGridFilter{});
        QCOMPARE(count->text(), QStringLiteral("4 records"));

        dialogs().fileNames.enqueue(path(QStringLiteral("copy.zip")));
        commands().FileSaveAsLargeButton->trigger();
        // The message names the file alone, not its folder.
        QCOMPARE(form().statusBar()->currentMessage(), QStringLiteral("Saved copy.zip"));
        dialogs().fileNames.enqueue(path(QStringLiteral("grid.csv")));
        commands().ExportLargeButton->trigger();
        QCOMPARE(form().statusBar()->currentMessage(), QStringLiteral("Exported grid.csv"));
        QCOMPARE(count->text(), QStringLiteral("4 records"));
        // Gone after five seconds.
        QTest::qWait(4500);
        // At 4.5 s after the export the message is still there; by 6 s it must be gone.
        QCOMPARE(form().statusBar()->currentMessage(), QStringLiteral("Exported grid.csv"));
        QTRY_COMPARE_WITH_TIMEOUT(form().statusBar()->currentMessage(), QString(), 1500);

        commands().FileNewLargeButton->trigger();
        // New empties the table and the count follows.
        QCOMPARE(count->text(), QStringLiteral("0 records"));
    }

    void recordCountTexts()
    {
        QCOMPARE(TMainStatusBar::recordCountText(0, 0), QStringLiteral("0 records"));
        // One record uses the singular.
        QCOMPARE(TMainStatusBar::recordCountText(1, 1), QStringLiteral("1 record"));
        // The filtered form uses the total's number, so 1 of them shown gives "0 of 1 record
        // shown".
        QCOMPARE(TMainStatusBar::recordCountText(1, 0), QStringLiteral("0 of 1 record shown"));
        QCOMPARE(TMainStatusBar::recordCountText(1000, 12), QStringLiteral("12 of 1000 records shown"));
    }

    // Where no window manager takes the maximise request the window is sized
    // to the screen's available area by hand.
    void screenIsFilledOnlyWhenNobodyMaximised_data()
    {
        QTest::addColumn<bool>("maximised"); // the state asked for
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("fill");
        // The available area used for every row: 1400 by 870 below a 30-pixel strip.
        const QRect area(0, 30, 1400, 870);
        // The frame already covers the area, so nothing is done.
        QTest::newRow("maximised by a window manager") << true << area << false;
        // Maximised was asked, but the frame is 80 and 50 pixels short on each side, so the window
        // is filled by hand.
        QTest::newRow("asked, nobody maximised") << true << area.adjusted(80, 50, -80, -50) << true;
        // Full width but only 600 of 870 high still counts as not maximised.
        QTest::newRow("asked, only as wide") << true << QRect(0, 30, 1400, 600) << true;
        // A window not asked to be maximised is left alone, however small its frame.
        QTest::newRow("restored by the user") << false << QRect(100, 100, 600, 400) << false;
    }

    void screenIsFilledOnlyWhenNobodyMaximised()
    {
        QFETCH(bool, maximised);
        QFETCH(QRect, frame);
        QFETCH(bool, fill);
        const QRect area(0, 30, 1400, 870);
        QCOMPARE(TScreenFill::needsScreenFill(maximised ? Qt::WindowMaximized : Qt::WindowNoState, frame, area), fill);
    }

    void maximisedWindowIsLeftAsItIs()
    {
        makeForm();
        showActive();
        // The offscreen platform maximises as a window manager would.
        QTRY_VERIFY(form().isMaximized());
        // On the offscreen platform the window is already maximised, so fillScreenUnlessMaximised
        // must report false and not move or resize it.
        const QRect before = form().geometry();
        QVERIFY(!TScreenFill::fillScreenUnlessMaximised(form()));
        QCOMPARE(form().geometry(), before);
    }

    // The frame where the keyboard focus is shows on every control Tab
    // reaches, in every skin.
    void everyFocusableControlShowsItsFocus()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A", "B"});
        showActive();
        QList<QWidget*> controls;
        for (QWidget* w : form().findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == &form())
                controls << w;
        // More than five controls, so an empty or nearly empty list cannot pass by accident.
        QVERIFY(controls.size() > 5);
        QWidget* elsewhere = gridView();
        for (const QString& skin : TdxSkinController::skinNames()) {
            form().ApplySkin(skin);
            for (QWidget* w : std::as_const(controls)) {
                // The grid cannot take the focus away from itself, so for the grid the ribbon's
                // tab bar holds the focus instead.
                QWidget* away = w == elsewhere ? part<TRibbon>()->tabBar() : elsewhere;
                away->setFocus(Qt::TabFocusReason);
                // Events are processed after each focus change so the grab shows the repainted
                // control.
                QApplication::processEvents();
                const QImage without = w->grab().toImage();
                w->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                QVERIFY(w->hasFocus());
                const QImage with = w->grab().toImage();
                // Focused and unfocused images must differ, in every skin; the message names the
                // skin, class and object of a control that failed.
                QVERIFY2(with != without, qPrintable(skin + u' ' + w->metaObject()->className() + u' ' + w->objectName()));
            }
        }
    }

    void windowStartsMaximisedWithTheCaptionAlone()
    {
        makeForm();
        // With no document, the caption is the program name with its trademark sign alone.
        QCOMPARE(form().windowTitle(), QStringLiteral("Vantrel Editor\u2122"));
        QVERIFY(form().windowState() & Qt::WindowMaximized);
        QVERIFY(dialogs().shown.isEmpty());
        // With no document, Save, Save As, Export and Print are all off.
        QCOMPARE(states(), QStringLiteral("0000"));
    }

    // Each row of the document states: title and the four commands.
    void documentStatesGiveTitleAndCommands()
    {
        makeForm();
        QCOMPARE(states(), QStringLiteral("0000"));

        openInForm(QStringLiteral("wells.zip"), {"A", "B"});
        QCOMPARE(form().windowTitle(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
        // An unchanged open document turns on all but Save.
        QCOMPARE(states(), QStringLiteral("0111"));

        addRecord(dm(), "C");
        // The states are refreshed only when UpdateCommandStates runs, so it follows the added
        // record.
        form().UpdateCommandStates();
        QCOMPARE(form().windowTitle(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
        QCOMPARE(states(), QStringLiteral("1111"));

        dialogs().answers.enqueue(IUserDialogs::Answer::No);
        commands().FileNewLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("question")});
        // The question is asked because the document was dirty; No discards the records without
        // saving.
        QCOMPARE(dialogs().shown.at(0).text, kQuestion);
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
        QVERIFY(!dm().IsDirty());
        // After New, the caption and FileName still name wells.zip although the table is empty.
        QCOMPARE(form().windowTitle(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
        QCOMPARE(dm().FileName(), path(QStringLiteral("wells.zip")));
        QCOMPARE(states(), QStringLiteral("0000"));
    }

    void recordBeingEditedEnablesSaveBeforeItIsPosted()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A"});
        dm().kbmVANTREL.First();
        dm().kbmVANTREL.Edit();
        form().UpdateCommandStates();
        // A record being edited, not yet posted, already counts as a change.
        QCOMPARE(states(), QStringLiteral("1111"));
    }

    void recordInsertedIntoEmptyTableEnablesAllButPrint()
    {
        makeForm();
        dm().kbmVANTREL.Append();
        form().UpdateCommandStates();
        // An appended record in an empty table turns on Save, Save As and Export, but not Print.
        QCOMPARE(states(), QStringLiteral("1110"));
    }

    void questionOnlyWhenDirty()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A"});
        commands().FileNewLargeButton->trigger();
        // The document was not changed, so New asks nothing.
        QVERIFY(dialogs().shown.isEmpty());
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
    }

    void cancelKeepsTheDocument()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A"});
        addRecord(dm(), "B");
        dialogs().answers.enqueue(IUserDialogs::Answer::Cancel);
        commands().FileNewLargeButton->trigger();
        QCOMPARE(idsOf(dm()), (QByteArrayList{"A", "B"}));
        QVERIFY(dm().IsDirty());

        dialogs().answers.enqueue(IUserDialogs::Answer::Cancel);
        commands().FileOpenLargeButton->trigger();
        // Cancel on New, then Cancel on Open: two questions, and the records are unchanged.
        QCOMPARE(dialogs().kinds(), (QStringList{"question", "question"}));
        QCOMPARE(idsOf(dm()), (QByteArrayList{"A", "B"}));
    }

    // Yes writes FileName as a deliverable whatever its ending; Save on
    // the same document goes by the ending and writes an export.
    void yesWritesStraightToFileNameEvenWithAnExportEnding()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.csv"), {"A"});
        QCOMPARE(dm().FileName(), file);
        addRecord(dm(), "B");

        // A marker on the clipboard shows whether a save pasted its path there.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        commands().FileNewLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("question")});
        // Yes wrote a deliverable to wells.csv despite the csv ending, which idsIn confirms by
        // reading the file back.
        QCOMPARE(idsIn(file), (QByteArrayList{"A", "B"}));
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
        // The Yes path does not paste the file's path onto the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));

        dialogs().shown.clear();
        form().OpenFile(file);
        addRecord(dm(), "C");
        // Save instead goes by the csv ending: no dialog, an export is written, and the document
        // stays dirty.
        commands().FileSaveLargeButton->trigger();
        QVERIFY(dialogs().kinds().isEmpty());
        QVERIFY(dm().IsDirty());
        QCOMPARE(dm().FileName(), file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray written = csv.readAll();
        QVERIFY(written.startsWith("Global_ID,Field_Pt_Name,Status,"));
        // The added record C is written with MW-1, DRY and 4/5/2016, followed by six empty fields.
        QVERIFY(written.endsWith("\r\nC,MW-1,DRY,4/5/2016,,,,,,\r\n"));
    }

    void saveOfNeverSavedDocumentRunsSaveAs()
    {
        makeForm();
        addRecord(dm(), "A");
        form().UpdateCommandStates();

        // No name is queued, so the file dialog is cancelled.
        commands().FileSaveLargeButton->trigger(); // dialog cancelled
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("save")});
        // The file dialog starts at the current folder, since the document has no name yet.
        QCOMPARE(dialogs().shown.at(0).text, QDir::currentPath());
        QVERIFY(dm().IsDirty());
        QVERIFY(dm().FileName().isEmpty());

        QDir().mkdir(path(QStringLiteral("out")));
        const QString target = path(QStringLiteral("out/new.zip"));
        dialogs().fileNames.enqueue(target);
        commands().FileSaveLargeButton->trigger();
        QCOMPARE(idsIn(target), QByteArrayList{"A"});
        QCOMPARE(dm().FileName(), target);
        QVERIFY(!dm().IsDirty());
        QCOMPARE(form().windowTitle(), QStringLiteral("new.zip - Vantrel Editor\u2122"));
        // The saved path is put on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), target);
        // A save moves the current folder to the folder of the file written.
        QCOMPARE(QDir::currentPath(), path(QStringLiteral("out")));
        // Saved and unchanged: everything but Save is on.
        QCOMPARE(states(), QStringLiteral("0111"));
    }

    void yesForNeverSavedDocumentOpensSaveAs()
    {
        makeForm();
        addRecord(dm(), "A");

        // Cancelling that dialog stops the command: nothing is discarded.
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        commands().FileNewLargeButton->trigger();
        // Yes on a never-saved document opens the save dialog; with no name queued it is cancelled
        // and the records stay.
        QCOMPARE(dialogs().kinds(), (QStringList{"question", "save"}));
        QCOMPARE(idsOf(dm()), QByteArrayList{"A"});

        const QString target = path(QStringLiteral("kept.zip"));
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        dialogs().fileNames.enqueue(target);
        commands().FileNewLargeButton->trigger();
        // The second time a name is queued, so the records are written there and then New empties
        // the table.
        QCOMPARE(idsIn(target), QByteArrayList{"A"});
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
    }

    void saveAsDoesNotAskAndSetsTheCurrentFolder()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A"});
        addRecord(dm(), "B");
        QDir().mkdir(path(QStringLiteral("copies")));
        const QString target = path(QStringLiteral("copies/second.zip"));
        dialogs().fileNames.enqueue(target);
        commands().FileSaveAsLargeButton->trigger();
        // A new name asks no replace question.
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("save")});
        QCOMPARE(idsIn(target), (QByteArrayList{"A", "B"}));
        // Save As leaves the previous file as it was.
        QCOMPARE(idsIn(path(QStringLiteral("wells.zip"))), QByteArrayList{"A"});
        QCOMPARE(dm().FileName(), target);
        QCOMPARE(QDir::currentPath(), path(QStringLiteral("copies")));
    }

    void exportNamesChooseByTheLastThreeCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("deliverable");
        // The choice goes by the last three characters, case ignored: "Csv" exports as csv.
        QTest::newRow("csv mixed case") << "out.Csv" << false;
        QTest::newRow("xls") << "out.xls" << false;
        QTest::newRow("tab") << "out.TAB" << false;
        QTest::newRow("xml") << "out.xml" << false;
        QTest::newRow("htm") << "out.htm" << false;
        // "html" ends in "tml", so it is written as a deliverable; likewise "xlsx" ends in "lsx".
        QTest::newRow("html") << "out.html" << true;
        QTest::newRow("xlsx") << "out.xlsx" << true;
        QTest::newRow("zip") << "out.zip" << true;
        // A name without an extension is written as a deliverable.
        QTest::newRow("no extension") << "out" << true;
    }

    void exportNamesChooseByTheLastThreeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(bool, deliverable);
        makeForm();
        const QString original = openInForm(QStringLiteral("wells.zip"), {"A"});
        const QByteArray originalHash = hashOf(original);
        addRecord(dm(), "B");
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        const QString target = path(name);
        dialogs().fileNames.enqueue(target);
        commands().ExportLargeButton->trigger();

        if (deliverable) {
            QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("export")});
            // Written as a deliverable, the export takes over the document like Save As: its name,
            // caption, clean state and clipboard path.
            QCOMPARE(idsIn(target), (QByteArrayList{"A", "B"}));
            QCOMPARE(dm().FileName(), target);
            QVERIFY(!dm().IsDirty());
            QCOMPARE(form().windowTitle(), QFileInfo(target).fileName() + QStringLiteral(" - Vantrel Editor\u2122"));
            QCOMPARE(QGuiApplication::clipboard()->text(), target);
        } else {
            // The export is written under the lower-case extension; nothing
            // about the document changes.
            QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("export")});
            // The expected name has its extension lowered, so out.Csv is looked for as out.csv and
            // out.TAB as out.tab.
            const QString written = QFileInfo(target).path() + QLatin1Char('/') + QFileInfo(target).completeBaseName()
                + QLatin1Char('.') + QFileInfo(target).suffix().toLower();
            QVERIFY(QFileInfo(written).size() > 0);
            QCOMPARE(dm().FileName(), original);
            // An export leaves the document's own file, name, dirty state, caption and clipboard
            // as they were.
            QCOMPARE(hashOf(original), originalHash);
            QVERIFY(dm().IsDirty());
            QCOMPARE(form().windowTitle(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
        }
    }

    void exportPostsThePendingRecordAndWritesEveryRecord()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"B", "A"});
        // C is appended and filled but not posted, so the export has to post it first.
        dm().kbmVANTREL.Append();
        dm().kbmVANTRELGlobal_ID.SetAsString("C");
        dm().kbmVANTRELField_Pt_Name.SetAsString("MW-2");
        dm().kbmVANTRELStatus.SetAsString("DRY");
        dm().kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 6));
        dm().kbmVANTRELDTW.SetAsString("0.5");
        dialogs().fileNames.enqueue(path(QStringLiteral("out.csv")));
        commands().ExportLargeButton->trigger();

        QVERIFY(!dm().kbmVANTREL.IsPending());
        QFile csv(path(QStringLiteral("out.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Opened as B then A, yet the file lists A, B, C. The DTW value 0.5 is written as ".50",
        // with two decimals and no leading zero.
        QCOMPARE(csv.readAll(),
                 QByteArray("Global_ID,Field_Pt_Name,Status,GW_Meas_Date,DTFProd,DTW,Riser_Ht,Tot_Depth,Sheen,GW_Meas_Desc\r\n"
                            "A,MW-1,DRY,4/5/2016,,,,,,\r\n"
                            "B,MW-1,DRY,4/5/2016,,,,,,\r\n"
                            "C,MW-2,DRY,4/6/2016,,.50,,,,\r\n"));
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("export")});
    }

    void twoSelectedRowsStillExportEveryRecord()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A", "B", "C"});
        QTableView* view = grid()->cxGrid1DBTableView1;
        view->setSelectionMode(QAbstractItemView::MultiSelection);
        // Opening focused the first row, so the selection is cleared before rows 0 and 2 are
        // picked.
        view->clearSelection(); // the open focused the first row
        view->selectRow(0);
        view->selectRow(2);
        QCOMPARE(view->selectionModel()->selectedRows().size(), 2);
        dialogs().fileNames.enqueue(path(QStringLiteral("out.tab")));
        commands().ExportLargeButton->trigger();
        QFile tab(path(QStringLiteral("out.tab")));
        QVERIFY(tab.open(QIODevice::ReadOnly));
        // All three records carry MW-1 in the second column, so 3 hits mean every record was
        // written, not just the two selected.
        QCOMPARE(tab.readAll().count("\tMW-1\t"), 3);
    }

    void groupedGridExportsGroupRowsAndShowsEveryGroupExpanded()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"B", "A"});
        // Both records have Status DRY, so grouping gives one group, collapsed at first.
        grid()->groupByColumn(fiStatus);
        QVERIFY(!grid()->rowView().groups().empty());
        QVERIFY(!grid()->rowView().allExpanded());
        dialogs().fileNames.enqueue(path(QStringLiteral("grouped.csv")));
        commands().ExportLargeButton->trigger();

        // The export expands every group in the grid.
        QVERIFY(grid()->rowView().allExpanded());
        QFile csv(path(QStringLiteral("grouped.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.size(), 5); // header, group, two records, the empty rest after the last CR LF
        // The group line carries the field, its value and the count of its records.
        QVERIFY(lines[1].startsWith("Status: DRY (2),"));
        QVERIFY(lines[2].startsWith("A,"));
        QVERIFY(lines[3].startsWith("B,"));
    }

    void workbookThatCannotHoldEveryRecordSaysHowManyWereLeftOut()
    {
        QByteArray text;
        // 65,537 records; the message expects 2 of them left out, so 65,535 fit in a sheet of
        // 65,536 rows.
        for (int i = 0; i < 65535 + 2; ++i)
            text += "T" + QByteArray::number(100000 + i) + "\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\t\r\n";
        // The entry is written straight into the archive as tab-separated lines.
        TDeliverableArchive::WriteEntry(path(QStringLiteral("big.zip")), text);
        makeForm();
        form().OpenFile(path(QStringLiteral("big.zip")));
        dialogs().fileNames.enqueue(path(QStringLiteral("big.xls")));
        commands().ExportLargeButton->trigger();

        QCOMPARE(dialogs().kinds(), (QStringList{"export", "information"}));
        QCOMPARE(dialogs().lastText(QStringLiteral("information")),
                 QStringLiteral("The workbook %1 was written, but 2 records did not fit and were left out "
                                "(a worksheet holds at most 65,536 rows).")
                     .arg(QDir::toNativeSeparators(path(QStringLiteral("big.xls")))));
        QVERIFY(QFileInfo(path(QStringLiteral("big.xls"))).size() > 0);
    }

    void failedExportShowsTheSystemsMessageAndLeavesNoFile()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A"});
        const QString target = path(QStringLiteral("missing/out.htm"));
        dialogs().fileNames.enqueue(target);
        const QString folder = QDir::currentPath();
        commands().ExportLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), (QStringList{"export", "error"}));
        // The system's reason follows the path, which is shown with native separators.
        QCOMPARE(dialogs().lastText(QStringLiteral("error")),
                 QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(QDir::toNativeSeparators(target)));
        // A failed export leaves the current folder where it was and creates no missing folder.
        QCOMPARE(QDir::currentPath(), folder);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing"))));
    }

    void clipboardPreferenceOffLeavesTheClipboard()
    {
        makeForm();
        // The preference is stored as the text "False"; with it, a save leaves the clipboard as it
        // was.
        form().settingsStore().writeString(QStringLiteral("\\PreferencesForm.rsPropSaver\\PasteFilePathToClipboardOnSave"),
                                      QStringLiteral("False"));
        addRecord(dm(), "A");
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        form().SaveToFile(path(QStringLiteral("a.zip")));
        QCOMPARE(idsIn(path(QStringLiteral("a.zip"))), QByteArrayList{"A"});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }

    void rejectedPendingRecordEndsTheSaveBeforeAnythingChanges()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A"});
        const QByteArray before = hashOf(file);
        dm().kbmVANTREL.Append();
        dm().kbmVANTRELGlobal_ID.SetAsString("B");
        // Status ACT without Sheen is refused when the record is posted.
        dm().kbmVANTRELStatus.SetAsString("ACT"); // without a Sheen code
        const QString other = path(QStringLiteral("other.zip"));
        dialogs().fileNames.enqueue(other);
        commands().FileSaveAsLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), (QStringList{"save", "error"}));
        QCOMPARE(dialogs().lastText(QStringLiteral("error")), QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
        // The refusal ends Save As before anything changes: same name, no new file, the old file's
        // bytes, the same current folder.
        QCOMPARE(dm().FileName(), file);
        QVERIFY(!QFile::exists(other));
        QCOMPARE(hashOf(file), before);
        QCOMPARE(QDir::currentPath(), m_dir->path());
    }

    void failedSaveLeavesTheNewFileName()
    {
        makeForm();
        addRecord(dm(), "A");
        const QString notZip = path(QStringLiteral("notes.zip"));
        QFile f(notZip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain text, not an archive");
        f.close();
        // The caption is cleared first, so the check below shows the failed save did not put a
        // name in it.
        part<TRibbon>()->setDocumentName(QString());
        dialogs().fileNames.enqueue(notZip);
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes); // replace the existing file
        commands().FileSaveAsLargeButton->trigger();
        // The existing file is replaced after Yes, but it cannot be written, so an error follows.
        QCOMPARE(dialogs().kinds(), (QStringList{"save", "yesno", "error"}));
        // Even after the failure the document takes the new name and stays dirty.
        QCOMPARE(dm().FileName(), notZip);
        QVERIFY(dm().IsDirty());
        QCOMPARE(form().windowTitle(), QStringLiteral("Vantrel Editor\u2122"));
    }

    void invalidExistingFileEmptiesTheTableAndKeepsTheName()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A"});
        const QString bad = path(QStringLiteral("sub/bad.zip"));
        QDir().mkdir(path(QStringLiteral("sub")));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not an archive");
        f.close();
        dialogs().fileNames.enqueue(bad);
        commands().FileOpenLargeButton->trigger();
        // A file that exists but is not a deliverable gives the error box.
        QCOMPARE(dialogs().kinds(), (QStringList{"open", "error"}));
        QCOMPARE(dialogs().lastText(QStringLiteral("error")),
                 QStringLiteral("The file '") + bad + QStringLiteral("' does not appear to be a valid Vantrel data file."));
        // The table is emptied, but the file name and caption stay on the old file.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
        QVERIFY(!dm().IsDirty());
        QCOMPARE(dm().FileName(), file);
        QCOMPARE(form().windowTitle(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
        QCOMPARE(QDir::currentPath(), m_dir->path()); // the handler ended at the error
    }

    void missingFileKeepsTheRecords()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A"});
        const QString missing = path(QStringLiteral("missing.zip"));
        dialogs().fileNames.enqueue(missing);
        commands().FileOpenLargeButton->trigger();
        QCOMPARE(dialogs().lastText(QStringLiteral("error")),
                 QStringLiteral("The file '") + missing +
                     QStringLiteral("' does not appear to be a valid Vantrel data file."));
        // A missing file gives the same message, but unlike an invalid file the records stay.
        QCOMPARE(idsOf(dm()), QByteArrayList{"A"});
    }

    void unreadablePreferenceFailsTheOpenAndKeepsTheDocument()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A", "B"});
        const QString other = writeDeliverable(QStringLiteral("other.zip"), {"C"});
        // A value that is not a boolean where a boolean is read makes the open fail before any
        // records change.
        form().settingsStore().writeString(QStringLiteral("\\PreferencesForm.rsPropSaver\\AddGlobal_IDWithLastValue"),
                                      QStringLiteral("Yes"));
        dialogs().fileNames.enqueue(other);
        commands().FileOpenLargeButton->trigger();
        QCOMPARE(dialogs().lastText(QStringLiteral("error")),
                 QStringLiteral("TrsStorage get key value error: Can't read value of key "
                                "\"\\PreferencesForm.rsPropSaver\\AddGlobal_IDWithLastValue\" as boolean type."
                                " Open Preferences and press OK to store valid values."));
        QCOMPARE(idsOf(dm()), (QByteArrayList{"A", "B"}));
        QCOMPARE(dm().FileName(), file);
        QCOMPARE(form().windowTitle(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
    }

    void unreadableDeliverableShowsTheInformationBoxAndGoesOn()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A"});
        const QString bad = path(QStringLiteral("words.zip"));
        TDeliverableArchive::WriteEntry(bad, "no tabs and no commas here");
        dialogs().fileNames.enqueue(bad);
        commands().FileOpenLargeButton->trigger();
        // An archive whose entry holds no tab or comma shows an information box, not an error.
        QCOMPARE(dialogs().kinds(), (QStringList{"open", "information"}));
        QCOMPARE(dialogs().lastText(QStringLiteral("information")),
                 QStringLiteral("The file ") + bad +
                     QStringLiteral(" could not be opened.  It appears to be an invalid Vantrel file."));
        // The table is emptied and every command turned off, while the name and caption stay on
        // wells.zip.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
        QCOMPARE(dm().FileName(), file);
        QCOMPARE(form().windowTitle(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
        QCOMPARE(states(), QStringLiteral("0000"));
    }

    void openSetsTheCurrentFolderAndTitle()
    {
        makeForm();
        QDir().mkdir(path(QStringLiteral("data")));
        const QString file = writeDeliverable(QStringLiteral("data/site.zip"), {"A", "B"});
        dialogs().fileNames.enqueue(file);
        commands().FileOpenLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("open")});
        // The open dialog starts at the temporary folder.
        QCOMPARE(dialogs().shown.at(0).text, m_dir->path());
        QCOMPARE(idsOf(dm()), (QByteArrayList{"A", "B"}));
        // Opening moves the current folder to the file's own folder.
        QCOMPARE(QDir::currentPath(), path(QStringLiteral("data")));
        QCOMPARE(form().windowTitle(), QStringLiteral("site.zip - Vantrel Editor\u2122"));
    }

    // After New (or an open that failed) FileName still names the old
    // file; Save asks for a name, starting at that file.
    void saveAfterNewAsksForTheName()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A", "B"});
        const QByteArray before = hashOf(file);
        commands().FileNewLargeButton->trigger();
        // After New, FileName still names wells.zip, so saveNeedsName reports that Save must ask
        // for a name.
        QVERIFY(form().saveNeedsName());
        addRecord(dm(), "Z");
        form().UpdateCommandStates();

        commands().FileSaveLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("save")});
        // The save dialog starts at the old file; no name is queued, so it is cancelled and the
        // file keeps its bytes.
        QCOMPARE(dialogs().shown.at(0).text, file);
        QCOMPARE(hashOf(file), before);

        // The Yes answer does not write over it either.
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        commands().FileNewLargeButton->trigger();
        // Yes on the question also goes to the save dialog rather than writing over wells.zip.
        QCOMPARE(dialogs().kinds(), (QStringList{"save", "question", "save"}));
        QCOMPARE(hashOf(file), before);
        QCOMPARE(idsOf(dm()), QByteArrayList{"Z"});

        // Choosing the same file on purpose writes it, once the user confirms
        // the replacement: the records are no longer that file's.
        dialogs().fileNames.enqueue(file);
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        commands().FileSaveLargeButton->trigger();
        // Choosing wells.zip on purpose asks to replace it, as for any other existing file.
        QCOMPARE(dialogs().lastText(QStringLiteral("yesno")), QStringLiteral("'wells.zip' already exists. Replace it?"));
        QCOMPARE(idsIn(file), QByteArrayList{"Z"});
        // Once written, the records belong to that file again, so the next Save writes without
        // asking.
        QVERIFY(!form().saveNeedsName());
        addRecord(dm(), "Y");
        dialogs().shown.clear();
        commands().FileSaveLargeButton->trigger();
        QVERIFY(dialogs().shown.isEmpty());
        QCOMPARE(idsIn(file), (QByteArrayList{"Z", "Y"}));
    }

    void saveAfterFailedOpenAsksForTheName()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A"});
        const QString bad = path(QStringLiteral("words.zip"));
        TDeliverableArchive::WriteEntry(bad, "nothing readable");
        form().OpenFile(bad);
        addRecord(dm(), "N");
        dialogs().shown.clear();
        commands().FileSaveLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("save")});
        QCOMPARE(idsIn(file), QByteArrayList{"A"});
    }

    void closeAsksOnceAndFollowsTheAnswer()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A"});
        addRecord(dm(), "B");
        form().show();

        dialogs().answers.enqueue(IUserDialogs::Answer::Cancel);
        // Cancel refuses the close, so close() returns false and the window stays with the
        // document dirty.
        QVERIFY(!form().close());
        QVERIFY(form().isVisible());
        QVERIFY(dm().IsDirty());

        dialogs().answers.enqueue(IUserDialogs::Answer::No);
        // No on Exit closes the window without saving, so the file keeps only A.
        commands().FileExitLargeButton->trigger();
        QVERIFY(!form().isVisible());
        QCOMPARE(dialogs().kinds(), (QStringList{"question", "question"}));
        QCOMPARE(idsIn(file), QByteArrayList{"A"});
    }

    void closeWithYesSavesAndAFailedSaveKeepsTheWindow()
    {
        makeForm();
        const QString file = openInForm(QStringLiteral("wells.zip"), {"A"});
        addRecord(dm(), "B");
        form().show();

        // Read-only, the file cannot be written, so Yes leads to an error and the close is
        // refused.
        QFile::setPermissions(file, QFile::ReadOwner);
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        QVERIFY(!form().close());
        QCOMPARE(dialogs().kinds(), (QStringList{"question", "error"}));
        QVERIFY(form().isVisible());

        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        // Writable again, Yes saves both records and the close goes ahead.
        QVERIFY(form().close());
        QCOMPARE(idsIn(file), (QByteArrayList{"A", "B"}));
    }

    void printPostsThePendingRecordFirst()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"A"});
        int previews = 0;
        connect(part<TComponentPrinter>(), &TComponentPrinter::previewOpened, this, [&](QWidget* dialog) {
            ++previews;
            // Closed from the event loop because the preview is modal and the trigger returns only
            // once it closes.
            QTimer::singleShot(0, dialog, &QWidget::close);
        });
        // A refused record stops the command before any preview.
        dm().kbmVANTREL.Append();
        dm().kbmVANTRELGlobal_ID.SetAsString("B");
        dm().kbmVANTRELStatus.SetAsString("ACT");
        commands().PrintLargeButton->trigger();
        QCOMPARE(dialogs().lastText(QStringLiteral("error")), QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
        // Sheen is blank for ACT, so the post is refused and no preview opens.
        QCOMPARE(previews, 0);

        // Once the record is right, Print posts it and the report holds it.
        dm().kbmVANTRELField_Pt_Name.SetAsString("MW-9");
        dm().kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        dm().kbmVANTRELSheen.SetAsString("N");
        int rows = 0;
        // The first handler is removed, so only the second counts this preview and closes it.
        disconnect(part<TComponentPrinter>(), &TComponentPrinter::previewOpened, this, nullptr);
        connect(part<TComponentPrinter>(), &TComponentPrinter::previewOpened, this, [&](QWidget* dialog) {
            ++previews;
            // Read while the preview is open: A plus the newly posted B.
            rows = part<TComponentPrinter>()->CurrentLink->Source()->rowCount();
            QVERIFY(qobject_cast<TReportPreviewDialog*>(dialog)->pageView()->pageCount() >= 1);
            QVERIFY(dialog->isModal());
            QTimer::singleShot(0, dialog, &QWidget::close);
        });
        commands().PrintLargeButton->trigger();
        QCOMPARE(previews, 1);
        QCOMPARE(rows, 2);
        QVERIFY(!dm().kbmVANTREL.IsPending());
        // The printer holds the grid's rows only while the preview is open.
        QVERIFY(!part<TComponentPrinter>()->CurrentLink->Source()); // let go after the preview
    }

    void printShowsTheRowsInTheGridsOrder()
    {
        makeForm();
        openInForm(QStringLiteral("wells.zip"), {"B", "A", "C"});
        // Descending Global_ID, so the grid shows C, B, A.
        grid()->rowView().setSortColumns({{fiGlobal_ID, Qt::DescendingOrder}});
        QByteArrayList ids;
        connect(part<TComponentPrinter>(), &TComponentPrinter::previewOpened, this, [&](QWidget* dialog) {
            const IGridSource* source = part<TComponentPrinter>()->CurrentLink->Source();
            // Column 0 of the print source holds the Global_ID.
            for (int r = 0; r < source->rowCount(); ++r)
                ids.append(source->cellText(r, 0));
            QTimer::singleShot(0, dialog, &QWidget::close);
        });
        commands().PrintLargeButton->trigger();
        QCOMPARE(ids, (QByteArrayList{"C", "B", "A"}));
    }

    void f1OpensTheHelpFromTheGridAndTheRibbon_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("grid") << "grid";
        QTest::newRow("ribbon") << "ribbon";
    }

    void f1OpensTheHelpFromTheGridAndTheRibbon()
    {
        QFETCH(QString, where);
        makeForm();
        const QString guide = QStringLiteral(VANTREL_BUILD_DIR "/help/index.html");
        QVERIFY(QFileInfo::exists(guide));
        part<TApplicationHelp>()->setHelpFile(guide);
        form().show();
        QApplication::setActiveWindow(&form());
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        QWidget* target = grid()->cxGrid1DBTableView1;
        if (where == QLatin1String("ribbon")) {
            // The first ribbon button is given StrongFocus so it can hold the keyboard focus when
            // F1 is pressed.
            target = part<TRibbon>()->findChild<QAbstractButton*>();
            QVERIFY(target);
            target->setFocusPolicy(Qt::StrongFocus);
        }
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
        QVERIFY(part<TApplicationHelp>()->window());
        QVERIFY(part<TApplicationHelp>()->window()->isVisible());
        QVERIFY(!part<TApplicationHelp>()->window()->isModal());
        // F1 opens the non-modal help at its contents page and asks no box.
        QCOMPARE(part<TApplicationHelp>()->window()->browser()->source().fileName(), QStringLiteral("index.html"));
        QVERIFY(dialogs().shown.isEmpty());
        part<TApplicationHelp>()->window()->close();
    }

    void helpWithoutAGuideSaysSo()
    {
        makeForm();
        part<TApplicationHelp>()->setHelpFile(QString());
        commands().HelpLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), QStringList{QStringLiteral("information")});
        // With no guide, Help shows the missing-help message and makes no window.
        QCOMPARE(dialogs().lastText(QStringLiteral("information")), TApplicationHelp::missingHelpMessage());
        QVERIFY(!part<TApplicationHelp>()->window());
    }

    void aboutLeavesTheSkinAsItWas()
    {
        makeForm();
        form().show();
        commands().BlackSchemeLargeButton->trigger();
        QCOMPARE(part<TdxSkinController>()->SkinName(), QStringLiteral("Black"));
        // The style sheet after Black, to compare once the About box has closed.
        const QString sheet = qApp->styleSheet();
        // The About box runs modally; this accepts it on the next event-loop turn, once it is the
        // active modal widget.
        QTimer::singleShot(0, this, [] {
            if (auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        commands().AboutLargeButton->trigger();
        QCOMPARE(part<TdxSkinController>()->SkinName(), QStringLiteral("Black"));
        QCOMPARE(qApp->styleSheet(), sheet);
        // Silver is the skin left in place when the test function ends.
        commands().SilverSchemeLargeButton->trigger();
    }

    void aboutShowsTheBoxModallyOverTheWindow()
    {
        makeForm();
        form().show();
        QString seen;
        // Runs inside the modal About box: it records the title and product name, checks the
        // parent, then presses OK.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = box->windowTitle() + QLatin1Char('|') + box->ProductName->text();
            QCOMPARE(box->parentWidget(), &form());
            box->OKButton->click();
        });
        commands().AboutLargeButton->trigger();
        QCOMPARE(seen, QStringLiteral("About Vantrel Editor\u2122|Vantrel Editor"));
        // After closing, no About box is left among the window's children.
        QVERIFY(!form().findChild<TAboutBox*>()); // destroyed after use
    }

    void newItemRowPreferenceIsReadOnEveryCall()
    {
        makeForm();
        QVERIFY(!form().newItemRowVisible());
        form().settingsStore().writeString(QStringLiteral("\\PreferencesForm.rsPropSaver\\UseNewItemRow"),
                                      QStringLiteral("True"));
        // Writing the preference alone changes nothing; it is read when UpdateCommandStates runs.
        QVERIFY(!form().newItemRowVisible());
        form().UpdateCommandStates();
        QVERIFY(form().newItemRowVisible());
        QVERIFY(grid()->newItemRowVisible());
        form().settingsStore().writeString(QStringLiteral("\\PreferencesForm.rsPropSaver\\UseNewItemRow"),
                                      QStringLiteral("False"));
        form().UpdateCommandStates();
        QVERIFY(!grid()->newItemRowVisible());
    }

    void anOpenedFileIsSeenFromItsFirstRow()
    {
        makeForm();
        form().resize(900, 500);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // Read last, the record "A" sorts first; the read leaves the table
        // on the last record it read.
        QByteArrayList ids;
        // 300 records from W300 down to W001, then A, which the grid sorts first.
        for (int i = 300; i > 0; --i)
            ids << "W" + QByteArray::number(i).rightJustified(3, '0');
        ids << "A";
        openInForm(QStringLiteral("many.zip"), ids);
        QApplication::processEvents();
        TWellGridView* view = grid()->cxGrid1DBTableView1;
        const QModelIndex current = view->currentIndex();
        QVERIFY(current.isValid());
        // The view's row is mapped to a table row, since the grid's order differs from the
        // table's.
        const int tableRow = grid()->model()->tableRowOf(current.row());
        QVERIFY(tableRow >= 0);
        QCOMPARE(dm().kbmVANTREL.asStringAt(tableRow, fiGlobal_ID), QByteArray("A"));
        // The current row is A and the view is scrolled to the top.
        QCOMPARE(view->verticalScrollBar()->value(), 0);
    }

    void anOpenRefillsTheGridsPickListsAndNewLeavesThem()
    {
        makeForm();
        openInForm(QStringLiteral("picks.zip"), {"B", "A"});
        // The Global_ID pick list is refilled on open, sorted A, B.
        QCOMPARE(grid()->globalIdPickList().items(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        commands().FileNewLargeButton->trigger();
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
        // New empties the table but keeps the pick list's two entries.
        QCOMPARE(grid()->globalIdPickList().items().size(), 2);
    }

    void settingsAreWrittenWhenTheWindowGoes()
    {
        makeForm();
        form().settingsStore().writeString(QStringLiteral("\\PreferencesForm.rsPropSaver\\UseNewItemRow"),
                                      QStringLiteral("True"));
        // Nothing is on disk while the window lives; destroying it below writes the settings file.
        QVERIFY(!QFile::exists(settingsPath()));
        m_form.reset();
        QFile f(settingsPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("<UseNewItemRow>True</UseNewItemRow>"));

        // A new window reads it back.
        makeForm();
        QVERIFY(form().newItemRowVisible());
    }

    void unreadableSettingsFileStopsTheWindowAndIsKept()
    {
        QFile f(settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An element left unclosed, so the settings file cannot be parsed.
        f.write("<DOCUMENT><unclosed>");
        f.close();
        const QByteArray before = hashOf(settingsPath());
        QString message;
        // Building the window reads the settings and throws EVantrelError on the parse error.
        try {
            makeForm();
        } catch (const EVantrelError& e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith(QLatin1String("TrsXMLData parser error")), qPrintable(message));
        // No window was made, and the unreadable file was not overwritten.
        QVERIFY(!m_form);
        QCOMPARE(hashOf(settingsPath()), before);
    }

    void commandLineOpensOnlyAValidDeliverable_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("opens");
        QTest::newRow("valid") << "site/wells.zip" << true;
        QTest::newRow("missing") << "site/none.zip" << false;
        // An empty argument is passed as a null QString.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a deliverable") << "site/text.zip" << false;
        QTest::newRow("a folder") << "site" << false;
    }

    void commandLineOpensOnlyAValidDeliverable()
    {
        QFETCH(QString, argument);
        QFETCH(bool, opens);
        QDir().mkdir(path(QStringLiteral("site")));
        writeDeliverable(QStringLiteral("site/wells.zip"), {"A", "B"});
        QFile text(path(QStringLiteral("site/text.zip")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("hello");
        text.close();

        const QString arg = argument.isEmpty() ? QString() : path(argument);
        // argv holds the program name, the argument, then a valid deliverable. In the failing rows
        // nothing opens, so only the first argument is tried.
        makeForm({QStringLiteral("vantrel"), arg, path(QStringLiteral("site/wells.zip"))});
        // No box is shown for any argument, valid or not.
        QVERIFY(dialogs().shown.isEmpty());
        if (opens) {
            QCOMPARE(idsOf(dm()), (QByteArrayList{"A", "B"}));
            QCOMPARE(form().windowTitle(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
            QCOMPARE(QDir::currentPath(), path(QStringLiteral("site")));
            QCOMPARE(states(), QStringLiteral("0111"));
        } else {
            QCOMPARE(dm().kbmVANTREL.RecordCount(), 0);
            QCOMPARE(form().windowTitle(), QStringLiteral("Vantrel Editor\u2122"));
            QCOMPARE(QDir::currentPath(), m_dir->path());
            QCOMPARE(states(), QStringLiteral("0000"));
        }
    }

    // The wait cursor: one busy period over each open and save, from before
    // the old records go until the new file is written or read.
    void waitCursorCoversTheWholeOpenAndSave()
    {
        makeForm();
        openInForm(QStringLiteral("old.zip"), {"A"});
        const QString next = writeDeliverable(QStringLiteral("next.zip"), {"X", "Y"});
        const QString saved = path(QStringLiteral("saved.zip"));
        QStringList seen;
        QByteArray savedWhenIdle;
        // At each busy change this notes the records then in the table, and at each end notes the
        // saved file's hash.
        BusyScope::setHandler([&](bool busy) {
            seen << (busy ? QStringLiteral("on:") : QStringLiteral("off:")) + QString::fromLatin1(idsOf(dm()).join(','));
            if (!busy)
                savedWhenIdle = hashOf(saved);
        });
        dialogs().fileNames.enqueue(next);
        commands().FileOpenLargeButton->trigger();
        dialogs().fileNames.enqueue(saved);
        commands().FileSaveAsLargeButton->trigger();
        BusyScope::setHandler({});
        // The check before saving waits on its own, as its question may come
        // between it and the save.
        QCOMPARE(seen, (QStringList{"on:A", "off:X,Y", "on:X,Y", "off:X,Y", "on:X,Y", "off:X,Y"}));
        // The archive was whole when the cursor came back.
        QCOMPARE(idsIn(saved), (QByteArrayList{"X", "Y"}));
        // The hash taken at the last "off" equals the final file, so the archive was complete
        // before the cursor came back.
        QCOMPARE(savedWhenIdle, hashOf(saved));
    }

    void openTellsWhatWasLeftOutOrCutWithoutBlocking()
    {
        makeForm();
        const QString file = path(QStringLiteral("rough.zip"));
        TDeliverableArchive::WriteEntry(file, "T0600100001\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\t\r\n"
                                              "T0600100002\tMW-2\t\t4/6/2016\t\t\t\t\t\t\r\n"
                                              "T0600100003\tMW-1-SHALLOW-0001\tDRY\t4/6/2016\t\t\t\t\t\t\r\n");
        form().OpenFile(file);
        // The report goes to a bar, not to a modal box.
        QVERIFY(dialogs().shown.isEmpty()); // nothing modal
        QCOMPARE(idsOf(dm()), (QByteArrayList{"T0600100001", "T0600100003"}));
        TOpenReportBar& bar = *part<TOpenReportBar>();
        QVERIFY(!bar.isHidden());
        QCOMPARE(bar.text(), QStringLiteral("1 record was left out and 1 value was cut while opening rough.zip."));
        QCOMPARE(bar.rows().size(), 2);
        QCOMPARE(bar.rows().at(0).recordNo, 2);
        QCOMPARE(bar.rows().at(0).line, 2);
        QVERIFY(bar.rows().at(0).field.isEmpty());
        QVERIFY2(bar.rows().at(0).problem.contains(QLatin1String("Status")), qPrintable(bar.rows().at(0).problem));
        QCOMPARE(bar.rows().at(1).recordNo, 3);
        QCOMPARE(bar.rows().at(1).field, QStringLiteral("Field_Pt_Name"));
        // The problem for a cut value holds the value as it was in the file.
        QCOMPARE(bar.rows().at(1).problem, QStringLiteral("MW-1-SHALLOW-0001"));

        // showDetails returns a new dialog, which the unique_ptr owns and deletes.
        std::unique_ptr<TOpenReportDialog> details(bar.showDetails());
        auto* table = details->findChild<QTableWidget*>();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
        // Column 2 names the field and column 3 the problem.
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Field_Pt_Name"));
        QCOMPARE(table->item(1, 3)->text(), QStringLiteral("MW-1-SHALLOW-0001"));
        // Both report rows are listed, so no note about a shortened list appears.
        QVERIFY(!details->findChild<QLabel*>(QStringLiteral("OpenReportListedNote"))); // everything is listed
        details.reset();

        // A clean open, and New, take the notice away.
        openInForm(QStringLiteral("clean.zip"), {"A"});
        // A clean open hides the bar, the rough file shows it again, and New hides it.
        QVERIFY(bar.isHidden());
        form().OpenFile(file);
        QVERIFY(!bar.isHidden());
        commands().FileNewLargeButton->trigger();
        QVERIFY(bar.isHidden());
    }

    void openReportListsTheFirstThousandAndCountsAll()
    {
        makeForm();
        QByteArray text;
        // 1,500 records with the date 13/45/2016 are left out; 10 with an over-long Field_Pt_Name
        // are cut.
        for (int i = 0; i < 1500; ++i)
            text += "X\tMW\tDRY\t13/45/2016\r\n";
        for (int i = 0; i < 10; ++i)
            text += "Y\tMW-1-SHALLOW-0001\tDRY\t4/5/2016\r\n";
        const QString file = path(QStringLiteral("many.zip"));
        TDeliverableArchive::WriteEntry(file, text);
        form().OpenFile(file);
        TOpenReportBar& bar = *part<TOpenReportBar>();
        QCOMPARE(bar.text(), QStringLiteral("1,500 records were left out and 10 values were cut while opening many.zip."));
        // The bar keeps all 1,010 rows.
        QCOMPARE(bar.rows().size(), 1010);
        std::unique_ptr<TOpenReportDialog> details(bar.showDetails());
        auto* note = details->findChild<QLabel*>(QStringLiteral("OpenReportListedNote"));
        QVERIFY(note);
        // The dialog lists only the first 1,000 records left out, and the note says so.
        QCOMPARE(note->text(), QStringLiteral("Listed below: the first 1,000 records left out."));
        // With both counts past 1,000, the note names both shortened lists.
        QCOMPARE(openReportListedNote(3000000, 1000, 4000000, 1000),
                 QStringLiteral("Listed below: the first 1,000 records left out and the first 1,000 values cut."));
    }

    void openReportSummaryCountsInWords_data()
    {
        QTest::addColumn<qint64>("leftOut");
        QTest::addColumn<qint64>("cut");
        QTest::addColumn<QString>("summary");
        // Nothing left out and nothing cut gives an empty summary.
        QTest::newRow("nothing") << qint64(0) << qint64(0) << QString();
        QTest::newRow("one left out") << qint64(1) << qint64(0) << "1 record was left out while opening w.zip.";
        QTest::newRow("cut only") << qint64(0) << qint64(3) << "3 values were cut while opening w.zip.";
        QTest::newRow("both") << qint64(2) << qint64(1)
                              << "2 records were left out and 1 value was cut while opening w.zip.";
        // Counts use comma thousands separators, and each part takes the singular or plural its
        // own count needs.
        QTest::newRow("millions") << qint64(2999000) << qint64(4000000)
                                  << "2,999,000 records were left out and 4,000,000 values were cut while opening w.zip.";
    }

    void openReportSummaryCountsInWords()
    {
        QFETCH(qint64, leftOut);
        QFETCH(qint64, cut);
        QFETCH(QString, summary);
        QCOMPARE(openReportSummary(QStringLiteral("w.zip"), leftOut, cut), summary);
    }

    void droppedZipOpensThroughTheQuestion()
    {
        makeForm();
        openInForm(QStringLiteral("first.zip"), {"A"});
        addRecord(dm(), "B");
        QDir().mkdir(path(QStringLiteral("drop")));
        // The upper-case .ZIP ending is still accepted as a deliverable.
        const QString second = writeDeliverable(QStringLiteral("drop/second.ZIP"), {"X", "Y"});

        // Sends a drag enter and, only if the window accepts it, the drop; the return value tells
        // whether it was accepted.
        const auto drop = [&](const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&form(), &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&form(), &dropped);
            return true;
        };
        // Refused: a file that is not a zip, two URLs even for the same file, and a non-local URL.
        // No question is asked for any of them.
        QVERIFY(!drop({QUrl::fromLocalFile(path(QStringLiteral("notes.txt")))}));
        QVERIFY(!drop({QUrl::fromLocalFile(second), QUrl::fromLocalFile(second)}));
        QVERIFY(!drop({QUrl(QStringLiteral("https://example.org/wells.zip"))}));
        QVERIFY(dialogs().shown.isEmpty());

        dialogs().answers.enqueue(IUserDialogs::Answer::Cancel);
        // Accepted, but Cancel on the question keeps the dirty document.
        QVERIFY(drop({QUrl::fromLocalFile(second)}));
        QCOMPARE(idsOf(dm()), (QByteArrayList{"A", "B"}));

        dialogs().answers.enqueue(IUserDialogs::Answer::No);
        QVERIFY(drop({QUrl::fromLocalFile(second)}));
        QCOMPARE(dialogs().kinds(), (QStringList{"question", "question"}));
        // No discards A and B and opens the dropped file, setting the caption and current folder
        // as a normal open does.
        QCOMPARE(idsOf(dm()), (QByteArrayList{"X", "Y"}));
        QCOMPARE(form().windowTitle(), QStringLiteral("second.ZIP - Vantrel Editor\u2122"));
        QCOMPARE(QDir::currentPath(), path(QStringLiteral("drop")));
    }
};

QTEST_MAIN(TestMainForm)
#include "test_main_form.moc"

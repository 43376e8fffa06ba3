/*
 * Lays the shared command actions out on the ribbon, the quick access toolbar and the application
 * menu, gives the window their keys, and adds the Checks group. Because one QAction appears in
 * several places, a single enable or check change shows everywhere. addChecksGroup finds the Home
 * tab by its caption, so it goes after fillMainRibbon.
 */
#include "ui/MainRibbon.h"

#include "ui/ApplicationMenu.h"
#include "ui/DocumentChecks.h"
#include "ui/EditCommands.h"
#include "ui/MainCommands.h"
#include "ui/RecentDocumentsPane.h"
#include "ui/RecentFiles.h"
#include "ui/Ribbon.h"
#include "ui/RibbonKeyTips.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>

void fillMainRibbon(TRibbon& ribbon, TApplicationMenu& menu, TRecentDocumentsPane& recentPane,
                    TRecentFiles& recentFiles, const TMainCommands& c, const TEditCommands& edit)
{
    // Each button with the letter that runs it while key tips show.
    const int home = ribbon.addTab(QStringLiteral("Home"));
    TRibbonGroup* file = ribbon.addGroup(home, QStringLiteral("File"));
    // Key tip letters only need to be unique within a tab. On Home, S and P mean Save and Print;
    // on Options they mean Silver and Preferences.
    file->addLargeButton(c.FileNewLargeButton, QStringLiteral("N"));
    file->addLargeButton(c.FileOpenLargeButton, QStringLiteral("O"));
    file->addLargeButton(c.FileSaveLargeButton, QStringLiteral("S"));
    file->addLargeButton(c.PrintLargeButton, QStringLiteral("P"));
    file->addSeparator();
    file->addLargeButton(c.FileExitLargeButton, QStringLiteral("X"));
    TRibbonGroup* editGroup = ribbon.addGroup(home, QStringLiteral("Edit"));
    editGroup->addLargeButton(edit.EditUndoLargeButton, QStringLiteral("Z"));
    editGroup->addLargeButton(edit.EditRedoLargeButton, QStringLiteral("Y"));
    ribbon.addGroup(home, QStringLiteral("View"))->addLargeButton(c.ChartLargeButton, QStringLiteral("R"));
    TRibbonGroup* help = ribbon.addGroup(home, QStringLiteral("Help"));
    help->addLargeButton(c.HelpLargeButton, QStringLiteral("H"));
    help->addSeparator();
    help->addLargeButton(c.AboutLargeButton, QStringLiteral("A"));

    const int options = ribbon.addTab(QStringLiteral("Options"));
    TRibbonGroup* appearance = ribbon.addGroup(options, QStringLiteral("Appearance"));
    appearance->addLargeButton(c.SilverSchemeLargeButton, QStringLiteral("S"));
    appearance->addLargeButton(c.BlueSchemeLargeButton, QStringLiteral("B"));
    appearance->addLargeButton(c.BlackSchemeLargeButton, QStringLiteral("K"));
    ribbon.addGroup(options, QStringLiteral("Settings"))->addLargeButton(c.PreferencesLargeButton, QStringLiteral("P"));
    // Shows Home first, whichever tab was added last.
    ribbon.tabBar()->setCurrentIndex(home);

    for (QAction* a : {c.FileNewLargeButton, c.FileOpenLargeButton, c.FileSaveLargeButton, c.PrintLargeButton})
        ribbon.addQuickAccessAction(a);

    // Save As and Export have no ribbon button. Apart from their keys, the application menu is
    // their only place.
    for (QAction* a : {c.FileNewLargeButton, c.FileOpenLargeButton, c.FileSaveLargeButton, c.FileSaveAsLargeButton,
                       c.ExportLargeButton, c.PrintLargeButton})
        menu.addItem(a);
    menu.addFooterButton(c.PreferencesLargeButton);
    menu.addFooterButton(c.FileExitLargeButton);
    menu.setExtraPane(&recentPane);
    menu.setExtraPaneItemsList(&recentFiles);
    // The pane sits on the menu's light pane: the ribbon scheme's text colour.
    const auto paneColours = [&ribbon, &recentPane] { recentPane.setTextColour(ribbon.scheme().text); };
    // Called once now so the pane starts in the current scheme's colour, and again on every scheme
    // change. The connection's context is the pane, so the connection ends when the pane is
    // destroyed. The lambda holds both the ribbon and the pane by reference.
    paneColours();
    QObject::connect(&ribbon, &TRibbon::colorSchemeChanged, &recentPane, paneColours);
    ribbon.setApplicationMenu(&menu);
}

void addRibbonKeys(QWidget& window, TRibbon& ribbon, const TMainCommands& commands, const TEditCommands& edit)
{
    window.addActions(commands.all());
    // Undo and Redo are not in commands.all(), so they are added separately.
    window.addActions({edit.EditUndoLargeButton, edit.EditRedoLargeButton});
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), &window);
    QObject::connect(menuKey, &QShortcut::activated, &ribbon, [&ribbon] {
        ribbon.keyTips()->hide();
        ribbon.openApplicationMenu();
    });
}

void addChecksGroup(QWidget& window, TRibbon& ribbon, const TDocumentChecks& checks)
{
    int home = 0;
    // Walks the tabs for the one captioned "Home" rather than assuming it is at index zero.
    while (home < ribbon.tabBar()->count() && ribbon.tabBar()->tabText(home) != QLatin1String("Home"))
        ++home;
    QToolButton* button = ribbon.addGroup(home, QStringLiteral("Checks"))->addLargeButton(checks.checkAction(),
                                                                                           QStringLiteral("C"));
    // MenuButtonPopup splits the button: its main part runs the check action and its arrow drops
    // the check menu. The minimum width then adds 36 pixels to the caption's width, so a 50-pixel
    // caption gets at least 86.
    button->setMenu(checks.checkMenu());
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // Room for the caption beside the drop-down's arrow.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 36);
    // The check action is not in commands.all(), so its key is given to the window here.
    window.addAction(checks.checkAction());
}

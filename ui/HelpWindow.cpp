/*
 * THelpWindow is a top-level window that deletes itself on close. It wraps a QTextBrowser that
 * loads the contents page and resolves further pages from that page's folder. It offers contents,
 * back, forward and find-in-page with one wrap-around, and its title follows the page's title.
 * TApplicationHelp finds the contents page at start-up. On the first showContents it creates the
 * window; later calls only send that window back to the contents page, and it is brought to the
 * front either way. Its QPointer clears when the window deletes itself, so the next request builds
 * a fresh window.
 */
#include "ui/HelpWindow.h"

#include "settings/WidgetPlacement.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

THelpWindow::THelpWindow(const QString& contentsFile, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
    , m_contentsFile(contentsFile)
{
    // Closing deletes the window, which nulls TApplicationHelp's QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icons/vantrel-32.png")));
    resize(900, 700);

    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    // Relative links and images resolve against the contents page's folder.
    m_browser->setSearchPaths({QFileInfo(contentsFile).absolutePath()});
    setCentralWidget(m_browser);

    QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_contents = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Contents"));
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"));
    m_forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward->setShortcut(QKeySequence::Forward);
    // Disabled until the browser's backwardAvailable and forwardAvailable signals enable them as
    // history builds up.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_contents, &QAction::triggered, this, &THelpWindow::showContents);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &THelpWindow::updateTitle);

    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Find in page: "), bar));
    m_search = new QLineEdit(bar);
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(QStringLiteral("Text to find"));
    m_search->setMaximumWidth(260);
    bar->addWidget(m_search);
    QAction* next = bar->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Next"));
    QAction* previous = bar->addAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Previous"));
    next->setShortcut(QKeySequence::FindNext);
    previous->setShortcut(QKeySequence::FindPrevious);
    // A window-level action, so Find reaches the search field from anywhere in the window and
    // selects the previous text to type over.
    auto* findAction = new QAction(this);
    findAction->setShortcut(QKeySequence::Find);
    addAction(findAction);
    connect(findAction, &QAction::triggered, m_search, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { find(m_search->text()); });
    connect(next, &QAction::triggered, this, [this] { find(m_search->text()); });
    connect(previous, &QAction::triggered, this, [this] { find(m_search->text(), true); });

    m_searchStatus = new QLabel(this);
    statusBar()->addWidget(m_searchStatus);

    // Loading the first page fires sourceChanged, which sets the title.
    showContents();
}

void THelpWindow::showContents()
{
    m_browser->setSource(QUrl::fromLocalFile(m_contentsFile));
}

bool THelpWindow::find(const QString& text, bool backward)
{
    // The status is cleared on every search, even an empty one, so an old not-found message does
    // not linger.
    m_searchStatus->clear();
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_browser->find(text, flags))
        return true;
    // Wrap around once from the other end of the page.
    QTextCursor cursor = m_browser->textCursor();
    // A backward search restarts from the end and a forward one from the start; a second miss
    // means the page lacks the text.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(cursor);
    if (m_browser->find(text, flags))
        return true;
    m_searchStatus->setText(QStringLiteral("\"%1\" is not on this page.").arg(text));
    return false;
}

void THelpWindow::updateTitle()
{
    // documentTitle is the page's own title; a page without one leaves only the product title.
    const QString page = m_browser->documentTitle();
    setWindowTitle(page.isEmpty() ? QStringLiteral("Vantrel Editor Help")
                                  : page + QStringLiteral(" - Vantrel Editor Help"));
}

QString TApplicationHelp::findHelpFile(const QString& executableFolder)
{
    // Beside the executable (the build folder, a portable copy), else where an
    // installation puts the guide (bin/../share/vantrel/help).
    const QDir folder(executableFolder);
    // The path beside the executable is tried first. cleanPath folds the "..", so
    // /opt/app/bin/../share/vantrel/help/index.html becomes
    // /opt/app/share/vantrel/help/index.html.
    for (const QString& candidate : {folder.filePath(contentsPageName()),
                                     folder.filePath(QStringLiteral("../share/vantrel/") + contentsPageName())}) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return QString();
}

QString TApplicationHelp::missingHelpMessage()
{
    return QStringLiteral("The user guide was not found. It is expected in the folder \"help\" "
                          "beside the program, with the contents page index.html.");
}

bool TApplicationHelp::showContents(QWidget* parent)
{
    // An empty path means findHelpFile found no contents page, or none was set.
    if (m_helpFile.isEmpty())
        return false;
    if (!m_window) {
        m_window = new THelpWindow(m_helpFile, parent);
        // First shown over the middle of the window it was asked from.
        if (parent && parent->isVisible())
            centreWindowOn(*m_window, parent->frameGeometry());
    } else
        m_window->showContents();
    // Runs for both new and reused windows, so a hidden or covered help window comes to the front.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

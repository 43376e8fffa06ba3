/*
 * Checks TApplicationHelp and its THelpWindow. findHelpFile looks from a given executable folder
 * for help/index.html beside it first, then share/vantrel/help/index.html under its parent, and
 * returns an empty string when neither is a file. showContents opens a non-modal window only once
 * a help file is set, and later calls reuse that window. The guide in the build folder is opened,
 * stepped through with back, forward and contents, and searched, and the relative links of its
 * pages are checked against the files on disk.
 */
#include "ui/HelpWindow.h"
#include "tests/support/WriteFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void helpIsFoundBesideTheExecutableOrInstalled()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        // Only the empty bin folder exists so far, so neither place holds a page and the lookup
        // returns an empty string.
        QCOMPARE(TApplicationHelp::findHelpFile(bin), QString());

        writeFile(dir.filePath(QStringLiteral("share/vantrel/help/index.html")), "<html></html>");
        // The installed place sits beside bin under the same parent, here
        // dir/share/vantrel/help/index.html.
        QCOMPARE(TApplicationHelp::findHelpFile(bin), dir.filePath(QStringLiteral("share/vantrel/help/index.html")));

        writeFile(dir.filePath(QStringLiteral("bin/help/index.html")), "<html></html>");
        // With both pages present, the one under the executable's own folder wins.
        QCOMPARE(TApplicationHelp::findHelpFile(bin), dir.filePath(QStringLiteral("bin/help/index.html")));

        // A folder named like the page is no help.
        QTemporaryDir other;
        QDir().mkpath(other.filePath(QStringLiteral("help/index.html")));
        // A directory at other/help/index.html fails the lookup, so only a file there counts.
        QCOMPARE(TApplicationHelp::findHelpFile(other.path()), QString());
    }

    void withoutAHelpFileNothingOpens()
    {
        TApplicationHelp help;
        // A fresh TApplicationHelp has no help file, so showContents reports false and makes no
        // window.
        QVERIFY(!help.showContents(nullptr));
        QVERIFY(!help.window());
    }

    // The shipped guide: its contents page opens, every page it links to
    // exists, and back, forward, contents and search work on it.
    void theGuideOpensAndNavigates()
    {
        const QString contents = TApplicationHelp::findHelpFile(QStringLiteral(VANTREL_BUILD_DIR));
        QVERIFY2(!contents.isEmpty(), "help/index.html is not in the build folder");
        TApplicationHelp help;
        help.setHelpFile(contents);
        QVERIFY(help.showContents(nullptr));
        THelpWindow* window = help.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), QStringLiteral("Contents - Vantrel Editor Help"));
        // Just opened, the history holds only the contents page, so Back is off.
        QVERIFY(!window->backAction()->isEnabled());

        QTextBrowser* browser = window->browser();
        browser->setSource(QUrl(QStringLiteral("printing.html")));
        QCOMPARE(window->windowTitle(), QStringLiteral("Printing - Vantrel Editor Help"));
        QVERIFY(window->backAction()->isEnabled());
        window->backAction()->trigger();
        QCOMPARE(browser->source().fileName(), QStringLiteral("index.html"));
        QVERIFY(window->forwardAction()->isEnabled());
        window->forwardAction()->trigger();
        QCOMPARE(browser->source().fileName(), QStringLiteral("printing.html"));
        window->contentsAction()->trigger();
        QCOMPARE(browser->source().fileName(), QStringLiteral("index.html"));

        // Showing the help again reuses the window, at its contents page.
        browser->setSource(QUrl(QStringLiteral("grid.html")));
        help.showContents(nullptr);
        QCOMPARE(help.window(), window);
        QCOMPARE(browser->source().fileName(), QStringLiteral("index.html"));

        // Search within the page, wrapping around; a missing text is reported.
        browser->setSource(QUrl(QStringLiteral("grid.html")));
        QVERIFY(window->find(QStringLiteral("Sheen cannot be blank")));
        QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("Sheen cannot be blank"));
        QVERIFY(window->find(QStringLiteral("Sheen cannot be blank"))); // wraps to the same hit
        QVERIFY(!window->find(QStringLiteral("no such words in the guide")));
        window->close();
    }

    void everyLinkOfTheGuideResolves()
    {
        const QDir dir(QStringLiteral(VANTREL_BUILD_DIR "/help"));
        const QStringList pages = dir.entryList({QStringLiteral("*.html")});
        QVERIFY(pages.size() >= 9);
        // Group 1 takes the path before an optional #fragment. Values holding ':', such as http:
        // or mailto: links, do not match, and neither do bare "#anchor" links, because the path
        // needs at least one character. For href="grid.html#sheen" the target is grid.html.
        const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
        for (const QString& page : pages) {
            QFile f(dir.filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(page));
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(dir.exists(target), qPrintable(page + QStringLiteral(" links to missing ") + target));
            }
        }
        // The contents page reaches every other page.
        QFile index(dir.filePath(QStringLiteral("index.html")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString contents = QString::fromUtf8(index.readAll());
        for (const QString& page : pages) {
            // Each other page must appear as an exact href="page.html", so a link that carries a
            // #fragment does not satisfy this check.
            if (page != QStringLiteral("index.html"))
                QVERIFY2(contents.contains(QStringLiteral("href=\"%1\"").arg(page)), qPrintable(page));
        }
    }
};

QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"

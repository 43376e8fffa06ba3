#pragma once
// The user guide: HTML pages in the "help" folder beside the executable,
// shown in our own help window (not modal) with contents, back, forward and
// search within the page.

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;

class THelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit THelpWindow(const QString& contentsFile, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    QLineEdit* searchField() const { return m_search; }
    QAction* contentsAction() const { return m_contents; }
    QAction* backAction() const { return m_back; }
    QAction* forwardAction() const { return m_forward; }

    void showContents();
    // Finds the text in the page from the cursor on, wrapping around once;
    // false when the page does not hold it.
    bool find(const QString& text, bool backward = false);

private:
    void updateTitle();

    QString m_contentsFile;
    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_searchStatus = nullptr;
    QAction* m_contents = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
};

// The application's help: the contents page found at start-up, or none.
class TApplicationHelp : public QObject {
    Q_OBJECT
public:
    static QString contentsPageName() { return QStringLiteral("help/index.html"); }
    // The contents page beside the executable, or empty when it is missing.
    static QString findHelpFile(const QString& executableFolder);

    explicit TApplicationHelp(QObject* parent = nullptr)
        : QObject(parent) {}

    void setHelpFile(const QString& path) { m_helpFile = path; }
    const QString& HelpFile() const { return m_helpFile; }

    // Opens (or raises) the help window at the contents page. False, and
    // nothing shown, when no help file was found: the caller says so.
    bool showContents(QWidget* parent);
    THelpWindow* window() const { return m_window; }

    static QString missingHelpMessage();

private:
    QString m_helpFile;
    QPointer<THelpWindow> m_window;
};

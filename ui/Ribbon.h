#pragma once
// The ribbon: the application button, the tabs and the quick access
// toolbar in one row (the window manager draws the title), and a page of
// groups of large buttons per tab. It paints itself in one of its colour
// schemes, and shows key tips on Alt or F10 (TRibbonKeyTips).

#include "ui/RibbonScheme.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TApplicationMenu;
class TRibbonKeyTips;

// A group of a tab's page: large buttons in sub-groups, the caption below.
class TRibbonGroup : public QWidget {
    Q_OBJECT
public:
    TRibbonGroup(const QString& caption, QWidget* parent);

    QString caption() const;
    // keyTip: the letter that runs the button while key tips show.
    QToolButton* addLargeButton(QAction* action, const QString& keyTip = QString());
    // A bar that starts a new sub-group.
    void addSeparator();
    void setScheme(const TRibbonScheme& scheme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_buttons;
    QLabel* m_caption;
    TRibbonScheme m_scheme;
};

// The round application button that opens the application menu.
class TApplicationButton : public QWidget {
    Q_OBJECT
public:
    explicit TApplicationButton(QWidget* parent);
    void setScheme(const TRibbonScheme& scheme);
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TRibbonScheme m_scheme;
    QIcon m_icon; // loaded once, not on every repaint
    bool m_hover = false;
};

class TRibbon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString ColorSchemeName READ ColorSchemeName WRITE setColorSchemeName NOTIFY colorSchemeChanged)
    Q_PROPERTY(QString DocumentName READ DocumentName WRITE setDocumentName NOTIFY documentNameChanged)
public:
    // caption: the application's own part of the title.
    TRibbon(const QString& caption, QWidget* parent);

    QString ColorSchemeName() const { return m_scheme.name; }
    // A name that matches no scheme (letter case ignored) is ignored.
    void setColorSchemeName(const QString& name);
    const TRibbonScheme& scheme() const { return m_scheme; }

    QString DocumentName() const { return m_documentName; }
    void setDocumentName(const QString& name);
    // "<document name> - <caption>", or the caption alone.
    QString title() const;

    void setApplicationMenu(TApplicationMenu* menu);
    TApplicationMenu* applicationMenu() const { return m_menu; }
    TApplicationButton* applicationButton() const { return m_orb; }
    void addQuickAccessAction(QAction* action);
    QList<QToolButton*> quickAccessButtons() const;

    // Tabs and their groups, in the order they are added.
    int addTab(const QString& caption);
    TRibbonGroup* addGroup(int tab, const QString& caption);
    QTabBar* tabBar() const { return m_tabs; }
    QList<TRibbonGroup*> groups(int tab) const;

    TRibbonKeyTips* keyTips() const { return m_keyTips; }
    // Drops the application menu below its button, its first item focused.
    void openApplicationMenu();

signals:
    void colorSchemeChanged(const QString& name);
    void documentNameChanged(const QString& name);
    void titleChanged(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyScheme();

    QString m_caption;
    QString m_documentName;
    TRibbonScheme m_scheme;
    TApplicationButton* m_orb;
    QWidget* m_quickAccess;
    QHBoxLayout* m_quickAccessLayout;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    TApplicationMenu* m_menu = nullptr;
    TRibbonKeyTips* m_keyTips;
};

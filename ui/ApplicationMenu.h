#pragma once
// The application menu that drops from the application button: large
// command items on the left, an extra pane headed "Recent Documents" on the
// right, and buttons at the foot.

#include "ui/RibbonScheme.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QAbstractButton;
class QAction;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

class TRecentFiles;

class TApplicationMenu : public QFrame {
    Q_OBJECT
    // The paths of the recent files list behind the extra pane, as the
    // property saver reads and writes them; empty without a list.
    Q_PROPERTY(QStringList ExtraPaneItems READ ExtraPaneItems WRITE setExtraPaneItems)
public:
    explicit TApplicationMenu(QWidget* parent);

    QToolButton* addItem(QAction* action);
    QToolButton* addFooterButton(QAction* action);
    QList<QToolButton*> items() const { return m_items; }
    QList<QToolButton*> footerButtons() const { return m_footer; }

    // The widget shown under the "Recent Documents" heading; the menu takes
    // it over and frees the one it replaces.
    void setExtraPane(QWidget* pane);
    QWidget* extraPane() const { return m_extraPane; }
    QString extraPaneHeading() const;
    void setExtraPaneItemsList(TRecentFiles* list) { m_extraPaneItems = list; }
    QStringList ExtraPaneItems() const;
    void setExtraPaneItems(const QStringList& paths);

    void setScheme(const TRibbonScheme& scheme);
    void popupBelow(QWidget* anchor);
    // Puts the keyboard focus on the first enabled item.
    void focusFirstItem();

protected:
    // Up and Down move within a column (the items and the foot buttons, or
    // the extra pane's entries), Left and Right between the columns, Enter
    // runs the focused button.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<QAbstractButton*> leftColumn() const;
    QList<QAbstractButton*> paneColumn() const;
    QToolButton* makeButton(QAction* action, Qt::ToolButtonStyle style, int iconSize, QWidget* parent);

    QVBoxLayout* m_itemLayout;
    QVBoxLayout* m_paneLayout;
    QHBoxLayout* m_footerLayout;
    QLabel* m_heading;
    QWidget* m_extraPane = nullptr;
    TRecentFiles* m_extraPaneItems = nullptr;
    QList<QToolButton*> m_items;
    QList<QToolButton*> m_footer;
};

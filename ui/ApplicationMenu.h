#pragma once
// The application menu that drops from the application button: large
// command items on the left, an extra pane headed "Recent Documents" on the
// right, and buttons at the foot.

#include "ui/RibbonScheme.h"

#include <QFrame>
#include <QList>

class QAction;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

class TApplicationMenu : public QFrame {
    Q_OBJECT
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

    void setScheme(const TRibbonScheme& scheme);
    void popupBelow(QWidget* anchor);

private:
    QToolButton* makeButton(QAction* action, Qt::ToolButtonStyle style, int iconSize, QWidget* parent);

    QVBoxLayout* m_itemLayout;
    QVBoxLayout* m_paneLayout;
    QHBoxLayout* m_footerLayout;
    QLabel* m_heading;
    QWidget* m_extraPane = nullptr;
    QList<QToolButton*> m_items;
    QList<QToolButton*> m_footer;
};

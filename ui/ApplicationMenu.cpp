/*
 * A popup frame with a column of large command buttons, a pane on the right under a "Recent
 * Documents" heading, and a row of small buttons at the foot. Each button is made from a QAction
 * and kept in step with it. For the keyboard, the items and foot buttons form the left column and
 * the extra pane's buttons form the right one; showEvent hooks every button into eventFilter,
 * which moves focus with the arrow keys. popupBelow sizes the menu and places it under its anchor
 * within the screen, and setScheme colours it from a ribbon scheme.
 */
#include "ui/ApplicationMenu.h"

#include "ui/RecentFiles.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Items without an icon keep their text in line with the others.
QIcon blankIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

} // namespace

// The three member layouts are filled later: items go above m_itemLayout's trailing stretch, the
// extra pane goes between the rule and m_paneLayout's stretch, and foot buttons go after the
// footer's leading stretch.
TApplicationMenu::TApplicationMenu(QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_itemLayout(new QVBoxLayout)
    , m_paneLayout(new QVBoxLayout)
    , m_footerLayout(new QHBoxLayout)
    , m_heading(new QLabel(QStringLiteral("Recent Documents"), this))
{
    setObjectName(QStringLiteral("ApplicationMenu"));
    setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("applicationMenuItems"));
    left->setLayout(m_itemLayout);
    m_itemLayout->setContentsMargins(2, 2, 2, 2);
    m_itemLayout->setSpacing(1);
    // This stretch must stay last, because addItem inserts before it.
    m_itemLayout->addStretch(1);
    body->addWidget(left);

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("applicationMenuPane"));
    right->setLayout(m_paneLayout);
    right->setMinimumWidth(300);
    m_paneLayout->setContentsMargins(8, 4, 8, 4);
    m_heading->setObjectName(QStringLiteral("applicationMenuHeading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_paneLayout->addWidget(m_heading);
    auto* rule = new QFrame(right);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    m_paneLayout->addWidget(rule);
    // Index 0 is the heading, 1 the rule and 2 this stretch; setExtraPane relies on these
    // positions.
    m_paneLayout->addStretch(1);
    body->addWidget(right, 1);
    outer->addLayout(body, 1);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("applicationMenuFooter"));
    footer->setLayout(m_footerLayout);
    m_footerLayout->setContentsMargins(0, 0, 0, 0);
    // The leading stretch pushes the foot buttons to the right edge.
    m_footerLayout->addStretch(1);
    m_footerLayout->setSpacing(6);
    outer->addWidget(footer);
}

QToolButton* TApplicationMenu::makeButton(QAction* action, Qt::ToolButtonStyle style, int iconSize, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(action->objectName());
    button->setToolButtonStyle(style);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    // The button mirrors the action; a click closes the menu before the
    // command runs, so its dialogs are not hidden behind the menu.
    const auto mirror = [button, action, iconSize] {
        button->setText(action->text());
        // A null icon is replaced by a transparent one of the same size.
        button->setIcon(action->icon().isNull() ? blankIcon(iconSize) : action->icon());
        // The hint alone: the menu shows no shortcuts.
        button->setToolTip(action->statusTip());
        button->setStatusTip(action->statusTip());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    mirror();
    // The button is the connection's context, so the copying stops when the button is destroyed.
    connect(action, &QAction::changed, button, mirror);
    connect(button, &QToolButton::clicked, this, [this, action] {
        hide();
        action->trigger();
    });
    return button;
}

QToolButton* TApplicationMenu::addItem(QAction* action)
{
    // Each item is parented to the item column's widget and gets a 32-pixel icon; the expanding
    // policy with a 170-pixel minimum gives every item the column's full width.
    QToolButton* button = makeButton(action, Qt::ToolButtonTextBesideIcon, 32, m_itemLayout->parentWidget());
    button->setMinimumWidth(170);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // count() - 1 is the trailing stretch's index, so each new item goes under the earlier ones.
    // For example, with two items and the stretch, count() is 3 and the third item goes to index
    // 2.
    m_itemLayout->insertWidget(m_itemLayout->count() - 1, button);
    m_items << button;
    return button;
}

QToolButton* TApplicationMenu::addFooterButton(QAction* action)
{
    // Foot buttons get 16-pixel icons and are appended after the stretch, so they line up at the
    // right in the order added.
    QToolButton* button = makeButton(action, Qt::ToolButtonTextBesideIcon, 16, m_footerLayout->parentWidget());
    m_footerLayout->addWidget(button);
    m_footer << button;
    return button;
}

void TApplicationMenu::setExtraPane(QWidget* pane)
{
    // Passing the current pane again does nothing; without this check, the pane would be deleted
    // and then inserted.
    if (pane == m_extraPane)
        return;
    if (m_extraPane) {
        m_paneLayout->removeWidget(m_extraPane);
        // The old pane and everything in it are freed here, so callers must not keep pointers into
        // it.
        delete m_extraPane;
    }
    m_extraPane = pane;
    if (pane) {
        pane->setParent(m_paneLayout->parentWidget());
        // Between the heading's rule and the closing stretch, taking all
        // the height: the pane shows as many rows as fit.
        m_paneLayout->insertWidget(2, pane, 1);
        // The last item is now the closing stretch; its factor drops to 0 so the pane's factor of
        // 1 takes all the spare height.
        m_paneLayout->setStretch(m_paneLayout->count() - 1, 0);
    }
}

QStringList TApplicationMenu::ExtraPaneItems() const
{
    // Without a list from setExtraPaneItemsList, reading gives an empty list and writing does
    // nothing.
    return m_extraPaneItems ? m_extraPaneItems->paths() : QStringList();
}

void TApplicationMenu::setExtraPaneItems(const QStringList& paths)
{
    if (m_extraPaneItems)
        m_extraPaneItems->setPaths(paths);
}

QString TApplicationMenu::extraPaneHeading() const
{
    return m_heading->text();
}

// The first arg call fills %1 to %7 in order: %1 is the menu background, %2 every border, %3 the
// item column, %4 the hover and focus background, %5 the hover border (a darker(115) shade of the
// hover colour), %6 the label and button text and %7 the foot button text. The leftover %8 then
// takes the fixed focus border colour.
void TApplicationMenu::setScheme(const TRibbonScheme& s)
{
    // Texts in the ribbon scheme's colour: the skin's may be light on dark.
    setStyleSheet(QStringLiteral("#ApplicationMenu { background: %1; border: 1px solid %2; }"
                                 "#ApplicationMenu QLabel, #ApplicationMenu QToolButton { color: %6; }"
                                 "#applicationMenuItems { background: %3; border: 1px solid %2; }"
                                 "#applicationMenuPane { background: white; border: 1px solid %2; }"
                                 "QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 3px 6px;"
                                 " text-align: left; }"
                                 "QToolButton:hover { background: %4; border-color: %5; }"
                                 "QToolButton:focus { background: %4; border-color: %8; }"
                                 "QToolButton:disabled { color: #8a8a8a; }"
                                 "#ApplicationMenu QToolButton:disabled { color: #8a8a8a; }"
                                 "#applicationMenuFooter QToolButton { color: %7; }"
                                 "#applicationMenuFooter QToolButton:hover { color: black; }")
                      .arg(s.captionBottom.name(), s.groupBorder.name(), s.panelTop.name(), s.hover.name(),
                           s.hover.darker(115).name(), s.text.name(), s.captionText.name())
                      .arg(QStringLiteral("#1c5fc4")));
}

void TApplicationMenu::popupBelow(QWidget* anchor)
{
    // The menu is sized first, so width() and height() below are its final size.
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // Clamps the menu inside the screen's free area. qMax keeps the upper bound from falling
        // below the lower one when the menu is larger than the area, which pins the menu to the
        // left or top. For example, with the area's x from 0 to 1919, a width of 400 and the
        // anchor at 1700, the bound is 1519, so the menu moves to 1519.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
}

void TApplicationMenu::focusFirstItem()
{
    // Focuses the first focusable button of the left column, with items before foot buttons; if
    // there is none, focus stays where it is.
    for (QAbstractButton* b : leftColumn()) {
        b->setFocus(Qt::PopupFocusReason);
        return;
    }
}

namespace {

bool canTakeFocus(const QWidget* w)
{
    // isVisible is false for every child while the menu is hidden, so both columns are empty until
    // the menu is shown.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

QList<QAbstractButton*> TApplicationMenu::leftColumn() const
{
    QList<QAbstractButton*> out;
    // Items come first, then foot buttons, so Down from the last item reaches the first foot
    // button.
    for (QToolButton* b : m_items + m_footer)
        if (canTakeFocus(b))
            out.append(b);
    return out;
}

QList<QAbstractButton*> TApplicationMenu::paneColumn() const
{
    QList<QAbstractButton*> out;
    if (!m_extraPane)
        return out;
    // findChildren finds buttons at any depth in the pane, in no on-screen order, hence the sort.
    for (QAbstractButton* b : m_extraPane->findChildren<QAbstractButton*>())
        if (canTakeFocus(b))
            out.append(b);
    // Top to bottom as shown.
    std::stable_sort(out.begin(), out.end(), [this](QAbstractButton* a, QAbstractButton* b) {
        // Compares tops in the menu's coordinates; the sort is stable, so buttons on one row keep
        // findChildren's order.
        return a->mapTo(this, QPoint()).y() < b->mapTo(this, QPoint()).y();
    });
    return out;
}

void TApplicationMenu::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // The pane's rows are made anew as the list changes: watch what is
    // there each time the menu opens.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        b->installEventFilter(this);
}

bool TApplicationMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // Only key presses on buttons inside this menu are handled here; everything else goes to the
    // base filter.
    if (!button || event->type() != QEvent::KeyPress || !isAncestorOf(button))
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        button->click();
        return true;
    }
    const QList<QAbstractButton*> left = leftColumn();
    const QList<QAbstractButton*> pane = paneColumn();
    // A button that is not in the pane column is treated as part of the left column.
    const bool inPane = pane.contains(button);
    const QList<QAbstractButton*>& column = inPane ? pane : left;
    const qsizetype at = column.indexOf(button);
    QAbstractButton* next = nullptr;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // at is -1 for a button that is not in its column, for example one that cannot take focus;
        // then nothing moves.
        if (at >= 0 && !column.isEmpty()) {
            // Up adds size - 1, which modulo size is one step back with wrap-around: with 4
            // buttons, Up from 0 gives 3 and Down from 3 gives 0.
            const qsizetype step = key == Qt::Key_Down ? 1 : column.size() - 1;
            next = column.at((at + step) % column.size());
        }
        break;
    case Qt::Key_Right:
        if (!inPane && !pane.isEmpty())
            next = pane.constFirst();
        break;
    case Qt::Key_Left:
        if (inPane && !left.isEmpty())
            next = left.constFirst();
        break;
    default:
        return QFrame::eventFilter(watched, event);
    }
    if (next)
        next->setFocus(Qt::TabFocusReason);
    // Arrow keys are consumed even when there is nowhere to go, so they never reach the button
    // itself.
    return true;
}

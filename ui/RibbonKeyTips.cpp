/*
 * Runs the ribbon's key tips as an application-wide event filter. Key presses, shortcut overrides,
 * Alt releases, mouse presses and window deactivation in the ribbon's window move a three-level
 * state: hidden, top and tab. Each level is drawn as QLabel badges that are children of the
 * ribbon. They are kept in m_badges with the tip, the widget under the badge and, for a tab's
 * badge, the tab index. Every level change first clears the old badges. m_altAlone records whether
 * Alt went down and up with no other key or click in between.
 */
#include "ui/RibbonKeyTips.h"

#include "ui/Ribbon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

// Parented to the ribbon, so it is deleted with it and the destructor then removes the
// application-wide filter.
TRibbonKeyTips::TRibbonKeyTips(TRibbon& ribbon) : QObject(&ribbon), m_ribbon(ribbon)
{
    // Keys go to whichever control has the focus: the tips watch them all.
    qApp->installEventFilter(this);
}

TRibbonKeyTips::~TRibbonKeyTips()
{
    qApp->removeEventFilter(this);
}

// Targets are held in QPointer, so a widget deleted since the tips showed comes out as null here.
QList<std::pair<QString, QWidget*>> TRibbonKeyTips::shownTips() const
{
    QList<std::pair<QString, QWidget*>> out;
    for (const Badge& b : m_badges)
        out.append({b.tip, b.target.data()});
    return out;
}

// rect is in over's coordinates, while the badge is a child of the ribbon, so the centre is mapped
// into the ribbon. Every badge starts with tab -1; showTop sets the index afterwards on tab
// badges.
void TRibbonKeyTips::addBadge(const QString& tip, QWidget* over, const QRect& rect)
{
    auto* label = new QLabel(tip, &m_ribbon);
    label->setObjectName(QStringLiteral("keyTip"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { background: #fdfdf0; color: black; border: 1px solid #5a5a5a;"
                                        " border-radius: 2px; padding: 0px 3px; font-weight: bold; }"));
    label->adjustSize();
    // Centred low on the control, where its caption is.
    const QPoint centre = over->mapTo(&m_ribbon, rect.center());
    // Example: a 40-pixel rect centred at y 50 puts the badge's top at y 60, unless that would
    // push the badge below the ribbon's bottom edge.
    label->move(centre.x() - label->width() / 2, qMin(centre.y() + rect.height() / 4, m_ribbon.height() - label->height()));
    label->show();
    label->raise();
    m_badges.append({tip, over, -1, label});
}

// The labels belong to the ribbon as children, so they are deleted by hand here, and each level
// starts from no badges.
void TRibbonKeyTips::clearBadges()
{
    for (const Badge& b : std::as_const(m_badges))
        delete b.label;
    m_badges.clear();
}

// A tab's tip is its first letter, upper-cased. Two tabs starting alike share a tip, and the first
// one in m_badges wins in keyTyped. Only visible quick access buttons are numbered, counting from
// 1.
void TRibbonKeyTips::showTop()
{
    clearBadges();
    m_level = Level::Top;
    QWidget* orb = m_ribbon.applicationButton();
    addBadge(QStringLiteral("F"), orb, orb->rect());
    QTabBar* tabs = m_ribbon.tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        addBadge(tabs->tabText(i).left(1).toUpper(), tabs, tabs->tabRect(i));
        // Marks the badge as a tab's, so keyTyped shows that tab's level instead of clicking
        // anything.
        m_badges.last().tab = i;
    }
    int n = 0;
    for (QToolButton* b : m_ribbon.quickAccessButtons())
        if (b->isVisible())
            addBadge(QString::number(++n), b, b->rect());
}

void TRibbonKeyTips::showTab(int tab)
{
    clearBadges();
    m_level = Level::Tab;
    // Makes the tab current before its buttons are checked for visibility. Only buttons carrying
    // the kKeyTipProperty dynamic property get a badge.
    m_ribbon.tabBar()->setCurrentIndex(tab);
    for (TRibbonGroup* group : m_ribbon.groups(tab))
        for (QToolButton* b : group->findChildren<QToolButton*>())
            if (b->isVisible() && b->property(kKeyTipProperty).isValid())
                addBadge(b->property(kKeyTipProperty).toString(), b, b->rect());
}

void TRibbonKeyTips::hide()
{
    clearBadges();
    m_level = Level::Hidden;
}

bool TRibbonKeyTips::keyTyped(int key, const QString& text)
{
    // Esc steps from the tab level back to the top level, and from the top level hides the tips.
    if (key == Qt::Key_Escape) {
        if (m_level == Level::Tab)
            showTop();
        else
            hide();
        return true;
    }
    // Tips are compared upper-cased. A key with no text, such as an arrow key, matches no badge.
    const QString typed = text.toUpper();
    for (const Badge& b : std::as_const(m_badges)) {
        if (typed.isEmpty() || b.tip != typed)
            continue;
        if (b.tab >= 0) {
            showTab(b.tab);
            return true;
        }
        // The target is copied because hide() deletes the badges. A target deleted since the tips
        // showed is null here, so nothing runs.
        QPointer<QWidget> target = b.target;
        hide();
        if (target == m_ribbon.applicationButton())
            m_ribbon.openApplicationMenu();
        else if (auto* button = qobject_cast<QAbstractButton*>(target.data()); button && button->isEnabled())
            button->click();
        return true;
    }
    // Any other key ends the tips and is swallowed, as a typed letter
    // meant for a tip should not land in a grid cell.
    hide();
    return true;
}

bool TRibbonKeyTips::isInRibbonWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Only widgets in the ribbon's own top-level window count, and only while the ribbon is shown,
    // so keys in other windows pass untouched.
    return widget && widget->window() == m_ribbon.window() && m_ribbon.isVisible();
}

bool TRibbonKeyTips::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        if (!isInRibbonWindow(watched))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt counts as alone only when it is the key itself and no other modifier is held.
        const bool altAlone = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        if (event->type() == QEvent::ShortcutOverride) {
            // A key held with Alt (Alt+F) is a shortcut, not Alt alone.
            if (!altAlone)
                m_altAlone = false;
            // While tips show, letters are theirs, not shortcuts'.
            if (m_level != Level::Hidden) {
                event->accept();
                return true;
            }
            break;
        }
        // A repeat from a held key does nothing, but it is swallowed while the tips show.
        if (key->isAutoRepeat())
            return m_level != Level::Hidden;
        // Pressing Alt alone only arms the toggle; the tips change on its release if nothing came
        // in between.
        if (altAlone) {
            m_altAlone = true;
            return m_level != Level::Hidden;
        }
        m_altAlone = false;
        if (m_level != Level::Hidden)
            return keyTyped(key->key(), key->text());
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            showTop();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        if (!isInRibbonWindow(watched))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        // A lone Alt's release toggles the tips: it shows the top level when they are hidden and
        // hides them otherwise.
        if (key->key() == Qt::Key_Alt && m_altAlone && !key->isAutoRepeat()) {
            m_altAlone = false;
            if (m_level == Level::Hidden)
                showTop();
            else
                hide();
            return true;
        }
        break;
    }
    // A click or deactivation disarms Alt everywhere, so Alt, click, Alt release shows no tips.
    // The tips are hidden only when the event is in the ribbon's window.
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
        if (m_level != Level::Hidden && isInRibbonWindow(watched))
            hide();
        m_altAlone = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

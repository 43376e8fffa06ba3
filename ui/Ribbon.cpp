/*
 * Paints a ribbon in one colour scheme. TRibbonGroup paints a rounded panel with a caption strip
 * and lays its buttons in a row. TApplicationButton paints an orb that emits clicked on a left
 * press. TRibbon arranges the orb, a tab bar and a quick access row above a stack of pages, one
 * page per tab, and groups are added to a tab's page. applyScheme turns the current scheme into a
 * style sheet and hands it to the orb, every group and the application menu; each widget starts
 * with the Black scheme until told otherwise.
 */
#include "ui/Ribbon.h"

#include "ui/ApplicationMenu.h"
#include "ui/CommandIcons.h"
#include "ui/RibbonKeyTips.h"

#include <QAction>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTabRow = 26;       // application button, tabs, quick access toolbar
constexpr int kPageHeight = 96;   // a tab's page of groups

QString rgb(const QColor& c)
{
    // Hex #rrggbb with no alpha, the form the style sheet uses.
    return c.name(QColor::HexRgb);
}

// The frame of the control that has the keyboard focus: dark blue on the
// light schemes, amber on the dark one.
QColor focusColour(const TRibbonScheme& s)
{
    // qGray weighs red, green and blue into one 0 to 255 brightness, and above 128 the panel
    // counts as light. Example: a panel top of #d0d0d0 gives 208, so blue.
    return qGray(s.panelTop.rgb()) > 128 ? QColor(0x1c, 0x5f, 0xc4) : QColor(0xff, 0xb8, 0x30);
}

} // namespace

// ---------------------------------------------------------------------------

TRibbonGroup::TRibbonGroup(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_buttons(new QHBoxLayout)
    , m_caption(new QLabel(caption, this))
    , m_scheme(*findRibbonScheme(QStringLiteral("Black")))
{
    // Buttons take the group's spare height above the caption label.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 1);
    layout->setSpacing(0);
    m_buttons->setSpacing(2);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_buttons, 1);
    m_caption->setAlignment(Qt::AlignCenter);
    // The object name ties the label to the ribbon style sheet's caption colour rule.
    m_caption->setObjectName(QStringLiteral("ribbonGroupCaption"));
    layout->addWidget(m_caption);
}

QString TRibbonGroup::caption() const
{
    return m_caption->text();
}

QToolButton* TRibbonGroup::addLargeButton(QAction* action, const QString& keyTip)
{
    auto* button = new QToolButton(this);
    // The default action supplies the button's text, icon, enabled state and triggering.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setMinimumWidth(52);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Named after its action, so the button can be found by the action's object name.
    button->setObjectName(action->objectName());
    // An empty keyTip leaves the property unset.
    if (!keyTip.isEmpty())
        button->setProperty(kKeyTipProperty, keyTip);
    m_buttons->addWidget(button);
    return button;
}

void TRibbonGroup::addSeparator()
{
    // A one-pixel bar with three pixels on each side, coloured by the style sheet's sub-group bar
    // rule.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("ribbonSubGroupBar"));
    bar->setFixedWidth(1);
    m_buttons->addSpacing(3);
    m_buttons->addWidget(bar);
    m_buttons->addSpacing(3);
}

void TRibbonGroup::setScheme(const TRibbonScheme& scheme)
{
    m_scheme = scheme;
    update();
}

void TRibbonGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel border falls on whole pixels rather than blurring
    // across two.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 3, 3);
    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0, m_scheme.panelTop.lighter(103));
    body.setColorAt(1, m_scheme.panelBottom);
    p.fillPath(outline, body);
    // The caption strip along the bottom edge.
    const int strip = m_caption->height() + 2;
    // The strip is the caption's height plus two; clipping the rounded outline to it keeps the
    // bottom corners round.
    p.save();
    p.setClipRect(QRect(0, height() - strip, width(), strip));
    p.fillPath(outline, m_scheme.groupCaption);
    p.restore();
    // Border drawn last, over both fills.
    p.setPen(m_scheme.groupBorder);
    p.drawPath(outline);
}

// ---------------------------------------------------------------------------

TApplicationButton::TApplicationButton(QWidget* parent)
    : QWidget(parent)
    , m_scheme(*findRibbonScheme(QStringLiteral("Black")))
    , m_icon(applicationIcon())
{
    setObjectName(QStringLiteral("ApplicationButton"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Application menu"));
}

void TApplicationButton::setScheme(const TRibbonScheme& scheme)
{
    m_scheme = scheme;
    update();
}

QSize TApplicationButton::sizeHint() const
{
    // Four pixels over the tab row each way, a 30-pixel square.
    return {kTabRow + 4, kTabRow + 4};
}

void TApplicationButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The orb is the largest circle that fits with two pixels around it, centred. Example: a 30x30
    // button gives d 26 and a 16-pixel icon (26*5/8 rounded down).
    const int d = qMin(width(), height()) - 4;
    const QRectF orb((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    // The gradient's centre sits a quarter diameter above the orb's centre, with a radius of three
    // quarters of the diameter; hover lightens the inner colour by 15 percent.
    QRadialGradient fill(orb.center() - QPointF(0, d / 4.0), d * 0.75);
    fill.setColorAt(0, m_hover ? m_scheme.orbLight.lighter(115) : m_scheme.orbLight);
    fill.setColorAt(1, m_scheme.orbDark);
    p.setPen(QPen(m_scheme.orbDark.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(orb);
    const int icon = d * 5 / 8;
    m_icon.paint(&p, QRect(int(orb.center().x()) - icon / 2, int(orb.center().y()) - icon / 2, icon, icon));
}

void TApplicationButton::mousePressEvent(QMouseEvent* event)
{
    // Fires on press rather than release, and only for the left button.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void TApplicationButton::enterEvent(QEnterEvent*)
{
    // Hover changes only the orb's inner colour; update repaints it.
    m_hover = true;
    update();
}

void TApplicationButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

// ---------------------------------------------------------------------------

TRibbon::TRibbon(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_scheme(*findRibbonScheme(QStringLiteral("Black")))
    , m_orb(new TApplicationButton(this))
    , m_quickAccess(new QWidget(this))
    , m_quickAccessLayout(new QHBoxLayout(m_quickAccess))
    , m_tabs(new QTabBar(this))
    , m_pages(new QStackedWidget(this))
    , m_keyTips(nullptr)
{
    setObjectName(QStringLiteral("Ribbon"));
    // One row above the pages: the window manager already draws the title.
    auto* grid = new QGridLayout(this);
    // Row 0 holds the orb, tabs and quick access toolbar in columns 0 to 2, with column 3
    // stretching so they stay left. Row 1 holds the pages across all four columns.
    grid->setContentsMargins(4, 2, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    grid->addWidget(m_orb, 0, 0, Qt::AlignCenter);

    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setFixedHeight(kTabRow);
    grid->addWidget(m_tabs, 0, 1, Qt::AlignLeft | Qt::AlignBottom);

    m_quickAccess->setObjectName(QStringLiteral("QuickAccessToolbar"));
    m_quickAccess->setFixedHeight(kTabRow);
    m_quickAccessLayout->setContentsMargins(12, 0, 0, 0);
    m_quickAccessLayout->setSpacing(1);
    grid->addWidget(m_quickAccess, 0, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setColumnStretch(3, 1);

    m_pages->setFixedHeight(kPageHeight);
    grid->addWidget(m_pages, 1, 0, 1, 4);
    // Tab i shows page i. This holds because addTab adds one page and one tab together.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_orb, &TApplicationButton::clicked, this, &TRibbon::openApplicationMenu);

    // Fixed vertically: the height is the tab row plus the fixed page height plus margins.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applyScheme();
    // Created last, once every child and the style sheet exist.
    m_keyTips = new TRibbonKeyTips(*this);
}

void TRibbon::setColorSchemeName(const QString& name)
{
    const std::optional<TRibbonScheme> scheme = findRibbonScheme(name);
    // An unknown name, or the scheme already in use, changes nothing and emits nothing.
    if (!scheme || scheme->name == m_scheme.name)
        return;
    m_scheme = *scheme;
    applyScheme();
    emit colorSchemeChanged(m_scheme.name);
}

void TRibbon::setDocumentName(const QString& name)
{
    // Repaints and emits both signals only when the name actually changes.
    if (name == m_documentName)
        return;
    m_documentName = name;
    update();
    emit documentNameChanged(name);
    emit titleChanged(title());
}

QString TRibbon::title() const
{
    // Example: caption 'Editor' and document 'plan' give 'plan - Editor'; with no document, just
    // 'Editor'.
    return m_documentName.isEmpty() ? m_caption : m_documentName + QStringLiteral(" - ") + m_caption;
}

void TRibbon::setApplicationMenu(TApplicationMenu* menu)
{
    m_menu = menu;
    // menu may be null, which makes openApplicationMenu do nothing. A menu gets the current scheme
    // at once, and later schemes through applyScheme.
    if (m_menu)
        m_menu->setScheme(m_scheme);
}

void TRibbon::addQuickAccessAction(QAction* action)
{
    auto* button = new QToolButton(m_quickAccess);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setObjectName(action->objectName());
    m_quickAccessLayout->addWidget(button);
}

QList<QToolButton*> TRibbon::quickAccessButtons() const
{
    // Only the toolbar's direct children, which are the buttons addQuickAccessAction created.
    return m_quickAccess->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

int TRibbon::addTab(const QString& caption)
{
    // Each page ends in a stretch so groups inserted before it pack to the left.
    auto* page = new QWidget(m_pages);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 3, 2, 0);
    layout->setSpacing(3);
    layout->addStretch(1);
    m_pages->addWidget(page);
    // Returns the tab's index, which is also the page's index in m_pages.
    return m_tabs->addTab(caption);
}

TRibbonGroup* TRibbon::addGroup(int tab, const QString& caption)
{
    // tab must be an index addTab returned, whose page has the QHBoxLayout addTab made.
    QWidget* page = m_pages->widget(tab);
    auto* layout = static_cast<QHBoxLayout*>(page->layout());
    auto* group = new TRibbonGroup(caption, page);
    group->setScheme(m_scheme);
    layout->insertWidget(layout->count() - 1, group); // before the closing stretch
    // Reapplies the whole scheme, reaching this group again along with the orb, every other group
    // and the menu.
    applyScheme();
    return group;
}

QList<TRibbonGroup*> TRibbon::groups(int tab) const
{
    QWidget* page = m_pages->widget(tab);
    // An index with no page gives an empty list.
    return page ? page->findChildren<TRibbonGroup*>(Qt::FindDirectChildrenOnly) : QList<TRibbonGroup*>{};
}

void TRibbon::openApplicationMenu()
{
    if (m_menu) {
        // Pops the menu up under the orb and moves the keyboard focus to its first item.
        m_menu->popupBelow(m_orb);
        m_menu->focusFirstItem();
    }
}

void TRibbon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The caption gradient covers everything above the pages, the panel gradient the pages
    // themselves, and a line in the group border colour closes the bottom edge.
    const int top = m_pages->geometry().top();
    QLinearGradient caption(0, 0, 0, top);
    caption.setColorAt(0, m_scheme.captionTop);
    caption.setColorAt(1, m_scheme.captionBottom);
    p.fillRect(QRect(0, 0, width(), top), caption);
    QLinearGradient panel(0, top, 0, height());
    panel.setColorAt(0, m_scheme.panelTop);
    panel.setColorAt(1, m_scheme.panelBottom);
    p.fillRect(QRect(0, top, width(), height() - top), panel);
    p.setPen(m_scheme.groupBorder);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void TRibbon::applyScheme()
{
    const TRibbonScheme& s = m_scheme;
    // %10 is filled by the second arg, as the lowest placeholder left after the first. %8, the
    // darker hover colour, serves both as hover border and pressed background; disabled text is
    // the same fixed grey on every scheme.
    setStyleSheet(QStringLiteral(
                      "QTabBar::tab { color: %1; background: transparent; border: 1px solid transparent;"
                      " border-bottom: none; padding: 3px 14px; margin-right: 2px;"
                      " border-top-left-radius: 3px; border-top-right-radius: 3px; }"
                      "QTabBar::tab:selected { color: %2; background: %3; border-color: %4; }"
                      "QTabBar::tab:hover:!selected { background: %5; }"
                      "QToolButton { color: %6; border: 1px solid transparent; border-radius: 3px; padding: 1px; }"
                      "QToolButton:hover { background: %7; border-color: %8; }"
                      "QToolButton:pressed { background: %8; }"
                      "QToolButton:disabled { color: %9; }"
                      "#QuickAccessToolbar QToolButton { color: %1; }"
                      "#ribbonGroupCaption { color: %6; }"
                      "#ribbonSubGroupBar { background: %4; }"
                      // Where Tab is: a frame in a colour of its own on every scheme.
                      "QToolButton:focus { background: %7; border: 1px solid %10; }"
                      "QTabBar::tab:selected:focus { border: 1px solid %10; border-bottom: none; }"
                      "QTabBar::tab:!selected:focus { border: 1px solid %10; }")
                      .arg(rgb(s.tabText), rgb(s.activeTabText), rgb(s.panelTop), rgb(s.groupBorder),
                           QStringLiteral("rgba(255,255,255,60)"), rgb(s.text), rgb(s.hover),
                           rgb(s.hover.darker(115)), QStringLiteral("#8a8a8a"))
                      .arg(rgb(focusColour(s))));
    // The orb, the groups and the menu take the scheme directly because they paint their colours
    // themselves.
    m_orb->setScheme(s);
    for (int tab = 0; tab < m_pages->count(); ++tab)
        for (TRibbonGroup* group : groups(tab))
            group->setScheme(s);
    if (m_menu)
        m_menu->setScheme(s);
    // Repaints the ribbon's own caption and panel gradients.
    update();
}

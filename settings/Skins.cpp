/*
 * Builds three fixed colour schemes, each turned into a QPalette and a Qt style sheet on the first
 * call to schemes() and kept for the rest of the run. setSkinName looks a scheme up by name,
 * switches the application to Fusion the first time, then installs that scheme's palette and style
 * sheet on the whole application. platformStyleName records the style the application started
 * with, so nativeStyle and keepNative can give that look back to single widgets. The constructor
 * and setSkinName both touch that record first, so it is taken before Fusion replaces the style.
 */
#include "settings/Skins.h"

#include "records/VantrelError.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// The colours a scheme is made of; the palette and the style sheet are both
// derived from them, so the grid, menus and dialogs agree.
struct SchemeColours {
    // Each colour is a hex string parsed by QColor. Light, midlight, dark, shadow and link feed
    // only the palette, while headerTop, headerBottom, gridLine, statusBar and menu feed only the
    // style sheet.
    const char* window;
    const char* text;
    const char* base;
    const char* alternateBase;
    const char* button;
    const char* highlight;
    const char* highlightedText;
    const char* link;
    const char* light;
    const char* midlight;
    const char* mid;
    const char* dark;
    const char* shadow;
    const char* disabledText;
    const char* tipBase;
    const char* border;
    const char* headerTop;
    const char* headerBottom;
    const char* gridLine;
    const char* statusBar;
    const char* menu;
};

constexpr SchemeColours kSilver{
    "#e9ecf0", "#1b1f24", "#ffffff", "#f3f5f7", "#dde1e6", "#5d7391", "#ffffff", "#2a5db0", "#ffffff", "#f2f4f6",
    "#b4bac2", "#8f97a1", "#5b626b", "#9aa1a9", "#fbfbfc", "#c3c8cf", "#f8f9fa", "#e1e5e9", "#d5d9de", "#dfe3e8",
    "#f7f8fa"};

constexpr SchemeColours kBlue{
    "#d6e3f3", "#0f2540", "#ffffff", "#eef4fb", "#c5d8f0", "#2f6fc6", "#ffffff", "#1a56b0", "#f5f9ff", "#e3edf9",
    "#8fb0d8", "#5f85b5", "#3b5c85", "#7f93ab", "#f3f8ff", "#9ab7dc", "#eaf2fc", "#c9dbf1", "#c6d7ec", "#c3d7ef",
    "#f0f5fc"};

constexpr SchemeColours kBlack{
    "#2d2d30", "#e6e6e6", "#1f1f22", "#27272b", "#3a3a3f", "#2f65b0", "#ffffff", "#7fb2ff", "#4a4a50", "#3f3f44",
    "#2a2a2d", "#1b1b1d", "#0e0e0f", "#77777d", "#3a3a3f", "#4b4b52", "#3e3e43", "#323236", "#3a3a3f", "#252528",
    "#2b2b2e"};

QPalette paletteOf(const SchemeColours& c)
{
    const auto col = [](const char* hex) { return QColor(QLatin1String(hex)); };
    // The two-colour constructor derives every role from button and window. The loop then sets the
    // listed roles explicitly for all three groups, so only unlisted roles keep the derived
    // values.
    QPalette p(col(c.button), col(c.window));
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Disabled controls get disabledText for every text role, the window colour as their base
        // and mid as their highlight.
        const bool disabled = g == QPalette::Disabled;
        const QColor text = disabled ? col(c.disabledText) : col(c.text);
        p.setColor(g, QPalette::Window, col(c.window));
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, disabled ? col(c.window) : col(c.base));
        p.setColor(g, QPalette::AlternateBase, col(c.alternateBase));
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, col(c.button));
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::BrightText, QColor(QStringLiteral("#ff5c5c")));
        p.setColor(g, QPalette::Highlight, disabled ? col(c.mid) : col(c.highlight));
        p.setColor(g, QPalette::HighlightedText, col(c.highlightedText));
        p.setColor(g, QPalette::Link, col(c.link));
        p.setColor(g, QPalette::LinkVisited, col(c.link));
        p.setColor(g, QPalette::Light, col(c.light));
        p.setColor(g, QPalette::Midlight, col(c.midlight));
        p.setColor(g, QPalette::Mid, col(c.mid));
        p.setColor(g, QPalette::Dark, col(c.dark));
        p.setColor(g, QPalette::Shadow, col(c.shadow));
        p.setColor(g, QPalette::ToolTipBase, col(c.tipBase));
        p.setColor(g, QPalette::ToolTipText, col(c.text));
        p.setColor(g, QPalette::PlaceholderText, col(c.disabledText));
    }
    return p;
}

// Only these widget kinds are styled by name; check boxes and other controls
// follow the palette, so a control with its own style and palette keeps them.
QString styleSheetOf(const SchemeColours& c)
{
    // Each @name placeholder is replaced below by the scheme's hex colour, so one template serves
    // all three schemes.
    QString sheet = QStringLiteral(
        "QMenu { background: @menu; color: @text; border: 1px solid @border; }\n"
        "QMenu::item:selected { background: @highlight; color: @highlightedText; }\n"
        "QMenu::item:disabled { color: @disabledText; }\n"
        "QMenu::separator { height: 1px; background: @border; margin: 3px 6px; }\n"
        "QToolTip { background: @tipBase; color: @text; border: 1px solid @border; padding: 2px; }\n"
        "QStatusBar { background: @statusBar; color: @text; border-top: 1px solid @border; }\n"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @headerTop, "
        "stop:1 @headerBottom); color: @text; border: none; border-right: 1px solid @border; "
        "border-bottom: 1px solid @border; padding: 3px 6px; }\n"
        "QTableCornerButton::section { background: @headerBottom; border: none; "
        "border-right: 1px solid @border; border-bottom: 1px solid @border; }\n"
        "QTableView { gridline-color: @gridLine; selection-background-color: @highlight; "
        "selection-color: @highlightedText; }\n");
    const std::pair<const char*, const char*> names[] = {
        {"@menu", c.menu},           {"@text", c.text},
        {"@border", c.border},       {"@highlightedText", c.highlightedText},
        {"@highlight", c.highlight}, {"@disabledText", c.disabledText},
        {"@tipBase", c.tipBase},     {"@statusBar", c.statusBar},
        {"@headerTop", c.headerTop}, {"@headerBottom", c.headerBottom},
        {"@gridLine", c.gridLine},
    };
    // "@highlightedText" before "@highlight": the longer name first.
    for (const auto& [name, value] : names)
        sheet.replace(QLatin1String(name), QLatin1String(value));
    return sheet;
}

const QList<TSkinScheme>& schemes()
{
    // Built on the first call as a function-local static. scheme() hands out pointers into this
    // list, and they stay valid until the program ends. This order is the order that skinNames()
    // reports.
    static const QList<TSkinScheme> list{
        {QStringLiteral("Silver"), paletteOf(kSilver), styleSheetOf(kSilver)},
        {QStringLiteral("Blue"), paletteOf(kBlue), styleSheetOf(kBlue)},
        {QStringLiteral("Black"), paletteOf(kBlack), styleSheetOf(kBlack)},
    };
    return list;
}

// The platform's style name, taken before any skin replaces the style.
QString& platformStyleName()
{
    // Initialised once, at the first call. If no style exists yet, "fusion" is recorded instead.
    // Calling this before setStyle is what keeps the platform's name rather than Fusion's.
    static QString name = QApplication::style() ? QApplication::style()->name() : QStringLiteral("fusion");
    return name;
}

} // namespace

TdxSkinController::TdxSkinController(QObject* parent) : QObject(parent)
{
    platformStyleName();
}

QStringList TdxSkinController::skinNames()
{
    QStringList names;
    for (const TSkinScheme& s : schemes())
        names.append(s.name);
    return names;
}

const TSkinScheme* TdxSkinController::scheme(const QString& name)
{
    // Case is ignored, so "blue" finds "Blue". The first match in list order wins.
    for (const TSkinScheme& s : schemes())
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void TdxSkinController::setSkinName(const QString& name)
{
    const TSkinScheme* s = scheme(name);
    if (!s)
        throw EVantrelError(QStringLiteral("There is no skin named \"%1\".").arg(name));
    platformStyleName();
    // Once is enough: every later skin only swaps palette and style sheet.
    static bool fusionSet = false;
    if (!fusionSet) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        fusionSet = true;
    }
    QApplication::setPalette(s->palette);
    qApp->setStyleSheet(s->styleSheet);
    // The scheme's own spelling is stored, so setSkinName("black") leaves SkinName() as "Black".
    m_skinName = s->name;
    // Top-level windows are asked to repaint, so the new colours show without waiting for another
    // event.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->update();
}

QStyle* TdxSkinController::nativeStyle()
{
    // QPointer becomes null if the style object is destroyed, and the next call then creates a new
    // one.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(platformStyleName());
        // Falls back to Fusion when QStyleFactory cannot create the recorded name.
        if (!style)
            style = QStyleFactory::create(QStringLiteral("Fusion"));
        // Parented to the application, so the application deletes it; the widgets that share it do
        // not own it.
        style->setParent(qApp);
    }
    return style;
}

void TdxSkinController::keepNative(QWidget& widget)
{
    QStyle* style = nativeStyle();
    widget.setStyle(style);
    // The style's standard palette replaces whatever the widget would otherwise inherit from the
    // skin's application palette.
    widget.setPalette(style->standardPalette());
}

/*
 * Defines the three built-in colour schemes as function-local statics and looks them up by name.
 * Each scheme is built on first use and returned by reference, so every caller sees the same
 * object. ribbonSchemeNames and findRibbonScheme each list the schemes in the order Blue, Black,
 * Silver, so a new scheme has to be added to both lists.
 */
#include "ui/RibbonScheme.h"

namespace {

const TRibbonScheme& blue()
{
    // The designated initialisers follow the members' declaration order. A member left out stays a
    // default QColor, which is invalid.
    static const TRibbonScheme s{
        .name = QStringLiteral("Blue"),
        .captionTop = QColor(0xDF, 0xEA, 0xF7),
        .captionBottom = QColor(0xC2, 0xD7, 0xF0),
        .captionText = QColor(0x15, 0x42, 0x8B),
        .panelTop = QColor(0xE7, 0xF0, 0xFB),
        .panelBottom = QColor(0xC6, 0xDA, 0xF3),
        .groupCaption = QColor(0xC2, 0xD8, 0xF1),
        .groupBorder = QColor(0x8D, 0xB2, 0xE3),
        .text = QColor(0x15, 0x42, 0x8B),
        .tabText = QColor(0x15, 0x42, 0x8B),
        .activeTabText = QColor(0x15, 0x42, 0x8B),
        .orbLight = QColor(0x7F, 0xB4, 0xEE),
        .orbDark = QColor(0x1E, 0x5A, 0xA8),
        .hover = QColor(0xFF, 0xE7, 0x9E),
    };
    return s;
}

const TRibbonScheme& black()
{
    // Black is the only scheme whose tab text colour differs from its active tab text colour.
    static const TRibbonScheme s{
        .name = QStringLiteral("Black"),
        .captionTop = QColor(0x58, 0x58, 0x5C),
        .captionBottom = QColor(0x2C, 0x2C, 0x2F),
        .captionText = QColor(0xF0, 0xF0, 0xF0),
        .panelTop = QColor(0xEE, 0xEE, 0xEE),
        .panelBottom = QColor(0xC8, 0xC8, 0xCA),
        .groupCaption = QColor(0xB4, 0xB4, 0xB9),
        .groupBorder = QColor(0x80, 0x80, 0x86),
        .text = QColor(0x1E, 0x1E, 0x1E),
        .tabText = QColor(0xF0, 0xF0, 0xF0),
        .activeTabText = QColor(0x1E, 0x1E, 0x1E),
        .orbLight = QColor(0x9A, 0x9A, 0x9F),
        .orbDark = QColor(0x20, 0x20, 0x24),
        .hover = QColor(0xFF, 0xD8, 0x7A),
    };
    return s;
}

const TRibbonScheme& silver()
{
    static const TRibbonScheme s{
        .name = QStringLiteral("Silver"),
        .captionTop = QColor(0xF1, 0xF3, 0xF6),
        .captionBottom = QColor(0xD6, 0xDB, 0xE3),
        .captionText = QColor(0x3B, 0x3B, 0x3B),
        .panelTop = QColor(0xF8, 0xF9, 0xFA),
        .panelBottom = QColor(0xDD, 0xE1, 0xE7),
        .groupCaption = QColor(0xD3, 0xD8, 0xDF),
        .groupBorder = QColor(0xA9, 0xB0, 0xBB),
        .text = QColor(0x3B, 0x3B, 0x3B),
        .tabText = QColor(0x3B, 0x3B, 0x3B),
        .activeTabText = QColor(0x3B, 0x3B, 0x3B),
        .orbLight = QColor(0xD0, 0xD6, 0xDE),
        .orbDark = QColor(0x70, 0x7A, 0x88),
        .hover = QColor(0xFF, 0xE9, 0xA8),
    };
    return s;
}

} // namespace

QStringList ribbonSchemeNames()
{
    // The names are read from the schemes themselves, so this list always agrees with the names
    // findRibbonScheme matches.
    return {blue().name, black().name, silver().name};
}

std::optional<TRibbonScheme> findRibbonScheme(const QString& name)
{
    // The match ignores letter case, so "blue" finds Blue. The scheme is returned as a copy, and
    // an unknown name gives nullopt.
    for (const TRibbonScheme* s : {&blue(), &black(), &silver()})
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return *s;
    return std::nullopt;
}

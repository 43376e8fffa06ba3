#pragma once
// The ribbon's colour schemes: the colours each one paints the ribbon, its
// caption row, tabs and groups with, each named by its role.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

struct TRibbonScheme {
    QString name;
    QColor captionTop, captionBottom, captionText; // title row and tab row
    QColor panelTop, panelBottom;                   // the active tab's page
    QColor groupCaption, groupBorder, text;         // groups and buttons
    QColor tabText, activeTabText;
    QColor orbLight, orbDark;                       // application button
    QColor hover;
};

// "Blue", "Black" and "Silver".
QStringList ribbonSchemeNames();
// The scheme of that name, the letter case ignored; none for an unknown name.
std::optional<TRibbonScheme> findRibbonScheme(const QString& name);

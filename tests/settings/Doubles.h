/*
 * Builds small QObject trees that stand in for the main window and the Preferences dialog, each
 * child given the object name that the first segment of a saver property path refers to, for
 * example "Ribbon" in "Ribbon.ColorSchemeName". Each tree also carries a PlacementDouble that
 * records whatever placement and window state a saver hands it. mainWindowSaver and
 * preferencesSaver bind a TrsPropSaver to one of these trees with the root section, stored key
 * names and text defaults the two windows use.
 */
#pragma once
// Stand-ins for the main window and the Preferences dialog: plain QObjects
// with the children and properties the savers bind to.

#include "settings/rsPropSaver.h"

#include <QObject>
#include <QStringList>
#include <memory>

// The MEMBER property means reads and writes of ColorSchemeName by name go straight to m_scheme,
// whose start value "Black" differs from the "Silver" default mainWindowSaver registers.
class RibbonDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ColorSchemeName MEMBER m_scheme)
public:
    using QObject::QObject;
    QString m_scheme = QStringLiteral("Black");
};

class ApplicationMenuDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList ExtraPaneItems MEMBER m_items)
public:
    using QObject::QObject;
    QStringList m_items;
};

// The property is named "checked" in lower case, while preferencesSaver's paths end in "Checked".
class CheckBoxDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool checked MEMBER m_checked)
public:
    using QObject::QObject;
    bool m_checked = false;
};

// Keeps only the last placement set and returns it from formPlacement, and keeps the last window
// state, so a test can read back what a saver applied.
class PlacementDouble : public IFormPlacement {
public:
    TrsPlacement formPlacement() const override { return current; }
    void setFormPlacement(const TrsPlacement& p) override { current = p; }
    void setWindowState(TrsWindowState s) override { state = s; }

    TrsPlacement current{};
    TrsWindowState state = TrsWindowState::Normal;
};

// The child is created with owner as its Qt parent, so it is deleted together with owner; the
// object name is set from Latin-1, so names must be plain ASCII.
template <typename T>
T* addChild(QObject& owner, const char* name)
{
    auto* child = new T(&owner); // owned by its parent
    child->setObjectName(QString::fromLatin1(name));
    return child;
}

// window must stay declared before the pointer members, because their initializers call addChild
// on it; moving it below them would parent the children to an object not yet constructed.
struct MainWindowDouble {
    QObject window;
    RibbonDouble* ribbon = addChild<RibbonDouble>(window, "Ribbon");
    ApplicationMenuDouble* menu = addChild<ApplicationMenuDouble>(window, "ApplicationMenu");
    PlacementDouble placement;
};

struct PreferencesDouble {
    QObject dialog;
    CheckBoxDouble* addGlobalId = addChild<CheckBoxDouble>(dialog, "cbAddGlobalID");
    CheckBoxDouble* useNewItemRow = addChild<CheckBoxDouble>(dialog, "cbUseNewItemRow");
    CheckBoxDouble* pastePath = addChild<CheckBoxDouble>(dialog, "cbPasteFilePathToClipboardOnSave");
    PlacementDouble placement;
};

// The two savers as the windows configure them.
inline std::unique_ptr<TrsPropSaver> mainWindowSaver(TrsStorage& storage, MainWindowDouble& w)
{
    auto saver = std::make_unique<TrsPropSaver>(storage, w.window, &w.placement);
    saver->setRootSection(QStringLiteral("MainForm.rsPropSaver1"));
    // The stored key name is given separately from the property path and need not match it; this
    // binding registers no default.
    saver->addProperty(QStringLiteral("ApplicationMenu.ExtraPaneItems.Text"), QStringLiteral("ExtraPanelItems.Text"));
    saver->addProperty(QStringLiteral("Ribbon.ColorSchemeName"), QStringLiteral("Ribbon.ColorSchemeName"),
                       QStringLiteral("Silver"));
    return saver;
}

inline std::unique_ptr<TrsPropSaver> preferencesSaver(TrsStorage& storage, PreferencesDouble& d)
{
    auto saver = std::make_unique<TrsPropSaver>(storage, d.dialog, &d.placement);
    saver->setRootSection(QStringLiteral("PreferencesForm.rsPropSaver"));
    // Defaults are passed as the text "False" and "True", not as bool values.
    saver->addProperty(QStringLiteral("cbAddGlobalID.Checked"), QStringLiteral("AddGlobal_IDWithLastValue"),
                       QStringLiteral("False"));
    saver->addProperty(QStringLiteral("cbUseNewItemRow.Checked"), QStringLiteral("UseNewItemRow"), QStringLiteral("True"));
    saver->addProperty(QStringLiteral("cbPasteFilePathToClipboardOnSave.Checked"),
                       QStringLiteral("PasteFilePathToClipboardOnSave"), QStringLiteral("True"));
    return saver;
}

#pragma once
// A top-level widget's placement as the property saver stores it: flags,
// show command (1 normal, 2 minimised, 3 maximised), minimised and
// maximised positions, and the normal rectangle left, top, right, bottom.

#include "settings/rsPropSaver.h"

#include <Qt>

class QRect;
class QWidget;

// Flags of a dialog the user neither resizes, minimises nor maximises.
inline Qt::WindowFlags fixedDialogFlags(bool closeBox)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

// Moves a window, frame included, so that its middle is the area's middle.
void centreWindowOn(QWidget& window, const QRect& area);

class TWidgetPlacement : public IFormPlacement {
public:
    explicit TWidgetPlacement(QWidget& widget) : m_widget(widget) {}

    TrsPlacement formPlacement() const override;
    void setFormPlacement(const TrsPlacement& placement) override;
    void setWindowState(TrsWindowState state) override;

private:
    QWidget& m_widget;
};

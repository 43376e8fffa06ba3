/*
 * Maps a QWidget's window state and geometry to the saver's ten-field placement and back. The
 * minimised and maximised position fields are always written as -1.
 */
#include "settings/WidgetPlacement.h"

#include <QWidget>
#include <algorithm>

namespace {

// Qt keeps no separate minimised or maximised positions: stored as "none".
constexpr int kNoPosition = -1;

} // namespace

TrsPlacement TWidgetPlacement::formPlacement() const
{
    const Qt::WindowStates state = m_widget.windowState();
    // Minimised is tested before maximised, so a window flagged as both reports 2.
    int showCommand = 1;
    if (state & Qt::WindowMinimized)
        showCommand = 2;
    else if (state & Qt::WindowMaximized)
        showCommand = 3;

    QRect normal = m_widget.normalGeometry();
    // normalGeometry is used only while the window is minimised, maximised or full screen and Qt
    // reports a non-empty one. Otherwise the current geometry serves as the normal rectangle.
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) || normal.isEmpty())
        normal = m_widget.geometry();
    // Right and bottom are left plus width and top plus height. For example, left 100 and width
    // 800 store 900, one past QRect::right().
    return {0,
            showCommand,
            kNoPosition,
            kNoPosition,
            kNoPosition,
            kNoPosition,
            normal.left(),
            normal.top(),
            normal.left() + normal.width(),
            normal.top() + normal.height()};
}

void TWidgetPlacement::setFormPlacement(const TrsPlacement& p)
{
    const int width = p[8] - p[6];
    const int height = p[9] - p[7];
    // A zero or negative width or height changes nothing, not even the position.
    if (width <= 0 || height <= 0)
        return;
    // Sizes a fixed window cannot take are left to it; the position moves.
    m_widget.setGeometry(p[6], p[7], std::clamp(width, m_widget.minimumWidth(), m_widget.maximumWidth()),
                         std::clamp(height, m_widget.minimumHeight(), m_widget.maximumHeight()));
}

void TWidgetPlacement::setWindowState(TrsWindowState state)
{
    // Only the minimised and maximised bits are cleared; other state bits, such as full screen,
    // are kept.
    Qt::WindowStates s = m_widget.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == TrsWindowState::Minimized)
        s |= Qt::WindowMinimized;
    else if (state == TrsWindowState::Maximized)
        s |= Qt::WindowMaximized;
    m_widget.setWindowState(s);
}

void centreWindowOn(QWidget& window, const QRect& area)
{
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

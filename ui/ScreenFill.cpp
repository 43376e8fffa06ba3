/*
 * Watches a window for its first Show and, after kMaximiseGraceMs, fills its screen's available
 * area if the window asked to be maximised but its frame is still smaller. The timer uses this
 * object as its context, so it does not fire once this object is gone.
 */
#include "ui/ScreenFill.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
// How long a window manager gets to maximise the window before it is
// sized to the screen by hand.
constexpr int kMaximiseGraceMs = 1500;
} // namespace

TScreenFill::TScreenFill(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    window.installEventFilter(this);
}

bool TScreenFill::needsScreenFill(Qt::WindowStates requested, const QRect& frame, const QRect& area)
{
    // Being smaller in either direction counts; a frame at least as large as the area in both
    // directions does not.
    return (requested & Qt::WindowMaximized) && (frame.width() < area.width() || frame.height() < area.height());
}

bool TScreenFill::fillScreenUnlessMaximised(QWidget& window)
{
    const QScreen* shownOn = window.screen();
    if (!shownOn || !needsScreenFill(window.windowState(), window.frameGeometry(), shownOn->availableGeometry()))
        return false;
    window.setGeometry(shownOn->availableGeometry());
    return true;
}

bool TScreenFill::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first Show starts the timer; a later show after a hide does not.
    if (watched == &m_window && event->type() == QEvent::Show && !m_checked) {
        m_checked = true;
        QTimer::singleShot(kMaximiseGraceMs, this, [this] { fillScreenUnlessMaximised(m_window); });
    }
    return QObject::eventFilter(watched, event);
}

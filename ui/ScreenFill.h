#pragma once
// Without a window manager nobody takes a window's maximise request, and
// the window would keep its smaller normal size: a while after it first
// shows, TScreenFill sizes it to its screen's available area.

#include <QObject>
#include <QRect>

class QWidget;

class TScreenFill : public QObject {
    Q_OBJECT
public:
    // Watches window, whose child it becomes.
    explicit TScreenFill(QWidget& window);

    // Whether a window asked to be maximised was left smaller than the area.
    static bool needsScreenFill(Qt::WindowStates requested, const QRect& frame, const QRect& area);
    // Sizes window to its screen's available area when no window manager
    // maximised it; true when it did.
    static bool fillScreenUnlessMaximised(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    bool m_checked = false;
};

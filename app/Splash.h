#pragma once
// The splash window shown while the editor starts: borderless, centred,
// on top, closed at the first timer tick after it has been up 3 s and the
// main window exists.

#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <functional>

class QTimer;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    // A millisecond counter that wraps around at 2^32.
    using TickSource = std::function<std::uint32_t()>;

    explicit TSplashForm(TickSource tickCount = systemTickCount);
    ~TSplashForm() override;

    static std::uint32_t systemTickCount();
    // Elapsed time in unsigned 32-bit arithmetic, so a counter that wrapped
    // since the start still gives the true time.
    static bool hasShownLongEnough(std::uint32_t startTick, std::uint32_t now);
    static constexpr std::uint32_t kMinimumShowMs = 3000;

    QTimer* CloseTimer;
    std::uint32_t FStartTick = 0;
    bool FCanClose = false;

    void CloseTimerTimer();

    // The picture drawn for the splash: product name, version and a well
    // reaching into the water table.
    static QPixmap picture(const QString& version);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate();

    TickSource m_tickCount;
    QPixmap m_picture;
};

// Set while the splash window exists.
extern TSplashForm* SplashForm;

// Closes the splash at once if it is still there: a box shown during
// start-up must not open hidden under the always-on-top splash.
void closeSplashNow();

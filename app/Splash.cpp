/*
 * Shows a borderless, always-on-top splash window whose picture is rendered once at construction
 * and only copied when painted. The constructor records the window in the global SplashForm,
 * centres it and calls FormCreate, which starts a 250 ms timer, paints at once and then takes the
 * start tick. On each tick CloseTimerTimer closes the window once the minimum time has passed and
 * FCanClose is set. closeSplashNow skips that wait. WA_DeleteOnClose makes close() free the
 * window, and the destructor then clears SplashForm.
 */
#include "app/Splash.h"

#include "ui/CommandIcons.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <chrono>

// Non-null only while a TSplashForm exists, because the destructor clears it only if it still
// points at that instance.
TSplashForm* SplashForm = nullptr;

namespace {
constexpr int kWidth = 392;
constexpr int kHeight = 262;
} // namespace

// m_picture is built in the initializer list, so the picture is drawn before the window is set up
// and paintEvent never redraws it.
TSplashForm::TSplashForm(TickSource tickCount)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , CloseTimer(new QTimer(this))
    , m_tickCount(std::move(tickCount))
    , m_picture(picture(QCoreApplication::applicationVersion()))
{
    SplashForm = this;
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("Splash Screen"));
    // close() from either path deletes the widget later, so nothing should keep a raw pointer to
    // it except through SplashForm.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    // With no primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Polling every 250 ms means the close comes up to about a quarter second after both
    // conditions hold.
    CloseTimer->setInterval(250);
    connect(CloseTimer, &QTimer::timeout, this, &TSplashForm::CloseTimerTimer);
    FormCreate();
}

TSplashForm::~TSplashForm()
{
    if (SplashForm == this)
        SplashForm = nullptr;
}

void TSplashForm::FormCreate()
{
    // Set before show(), since changing window flags on a shown widget hides it again.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    FCanClose = false;
    CloseTimer->start();
    show();
    // Painted now: the event loop runs only once the main window exists.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Taken after the window is painted, so the minimum time counts from when it became visible.
    FStartTick = m_tickCount();
}

std::uint32_t TSplashForm::systemTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Truncating to 32 bits wraps about every 49.7 days, which hasShownLongEnough tolerates.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool TSplashForm::hasShownLongEnough(std::uint32_t startTick, std::uint32_t now)
{
    // Example: start 4294966296 and now 2500 after a wrap give elapsed 3500, so the result is
    // true.
    const std::uint32_t elapsed = now - startTick;
    // Strict: exactly 3000 ms still returns false.
    return elapsed > kMinimumShowMs;
}

void TSplashForm::CloseTimerTimer()
{
    // If FCanClose stays false, the timer keeps running and the window stays.
    if (hasShownLongEnough(FStartTick, m_tickCount()) && FCanClose) {
        CloseTimer->stop();
        close();
    }
}

void TSplashForm::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_picture);
}

QPixmap TSplashForm::picture(const QString& version)
{
    // Not filled first: the bands at 0–120, 120–160, 160–190 and 190–262 cover every pixel.
    QPixmap pixmap(kWidth, kHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Sky, then ground in layers, then the water table.
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(28, 62, 110));
    sky.setColorAt(1, QColor(92, 150, 200));
    p.fillRect(QRect(0, 0, kWidth, 120), sky);
    p.fillRect(QRect(0, 120, kWidth, 40), QColor(120, 98, 70));
    p.fillRect(QRect(0, 160, kWidth, 30), QColor(150, 126, 92));
    QLinearGradient water(0, 190, 0, kHeight);
    water.setColorAt(0, QColor(70, 150, 210));
    water.setColorAt(1, QColor(18, 60, 120));
    p.fillRect(QRect(0, 190, kWidth, kHeight - 190), water);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    for (int row = 0; row < 3; ++row) {
        QPainterPath wave;
        // The rows lie at y 200, 218 and 236, inside the water band.
        const double y = 200 + row * 18;
        wave.moveTo(0, y);
        // Each 24 px step draws a crest 3 px up and a trough 3 px down. The last step ends at x
        // 408, where it is clipped.
        for (int x = 0; x <= kWidth; x += 24) {
            wave.quadTo(x + 6, y - 3, x + 12, y);
            wave.quadTo(x + 18, y + 3, x + 24, y);
        }
        p.drawPath(wave);
    }

    // The well: casing from above the ground down into the water, with its
    // screened section below the water table.
    const QRectF casing(300, 92, 16, 150);
    QLinearGradient steel(casing.left(), 0, casing.right(), 0);
    steel.setColorAt(0, QColor(110, 116, 124));
    steel.setColorAt(0.5, QColor(230, 232, 236));
    steel.setColorAt(1, QColor(100, 106, 114));
    p.setPen(QPen(QColor(50, 54, 60), 1));
    p.setBrush(steel);
    p.drawRect(casing);
    p.drawRect(QRectF(294, 86, 28, 8));
    p.setPen(QPen(QColor(40, 44, 50), 1));
    // Eight slot lines from y 200 to 235, all below the water table at 190.
    for (int y = 200; y < 240; y += 5)
        p.drawLine(QPointF(302, y), QPointF(314, y));

    // Name and version.
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    // A translucent black copy offset by 1,2 px is drawn first as a shadow.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QPoint(25, 58), QStringLiteral("Vantrel Editor"));
    p.setPen(Qt::white);
    p.drawText(QPoint(24, 56), QStringLiteral("Vantrel Editor"));
    QFont small = title;
    small.setPixelSize(13);
    small.setBold(false);
    p.setFont(small);
    p.setPen(QColor(225, 235, 245));
    p.drawText(QPoint(26, 80), QStringLiteral("GEO_WELL deliverables"));
    if (!version.isEmpty())
        p.drawText(QPoint(26, 100), QStringLiteral("Version ") + version);
    applicationIcon().paint(&p, QRect(kWidth - 72, 16, 56, 56));
    p.setPen(QColor(20, 40, 70));
    p.setBrush(Qt::NoBrush);
    // The size less one keeps the right and bottom edges of the 1 px outline inside the pixmap.
    p.drawRect(QRect(0, 0, kWidth - 1, kHeight - 1));
    return pixmap;
}

void closeSplashNow()
{
    if (SplashForm) {
        // Stopping the timer first keeps CloseTimerTimer from calling close() again on a closing
        // window.
        SplashForm->CloseTimer->stop();
        SplashForm->close(); // hidden now, freed by the event loop
    }
}

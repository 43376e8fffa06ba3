// The splash window's close rule, with a tick counter the test moves.

#include "app/Splash.h"
#include "records/RegionalSettings.h"
#include "records/VantrelDataModule.h"
#include "tests/ui/ScriptedDialogs.h"
#include "ui/Main.h"
#include "ui/MainStartup.h"
#include "ui/UserDialogs.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdint>
#include <memory>

// Each check sets a fake tick count and then calls the close handler directly, so the close rule
// runs without real time or a real timer.
class TestSplash : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a start tick, a current tick and the expected verdict. The splash must have
    // been up for strictly more than 3000 ms, so 1000 to 4000 gives false and 1000 to 4001 gives
    // true.
    void elapsedRuleInUnsigned32Bits_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("now");
        QTest::addColumn<bool>("longEnough");
        QTest::newRow("3000 ms is not enough") << 1000u << 4000u << false;
        QTest::newRow("3001 ms is") << 1000u << 4001u << true;
        QTest::newRow("no time at all") << 5000u << 5000u << false;
        // The counter wrapped past 2^32 while the splash was up.
        QTest::newRow("wrapped, 2999 ms") << 0xFFFFF000u << 0xFFFFF000u + 2999u << false;
        QTest::newRow("wrapped, 3001 ms") << 0xFFFFF000u << quint32(0xFFFFF000u + 3001u) << true;
        // Past half the range a signed reading turns negative.
        QTest::newRow("past half range, 100 ms") << 0x7FFFFFF0u << 0x80000054u << false;
        // 0x7FFFFFF0 plus 3001 crosses 0x80000000, yet the elapsed time still comes out as 3001
        // ms.
        QTest::newRow("past half range, 3001 ms") << 0x7FFFFFF0u << 0x7FFFFFF0u + 3001u << true;
        // 0x90002710 minus 0x90000000 is 0x2710, which is 10000 ms, with both ticks above half the
        // range.
        QTest::newRow("start past half range, 10 s") << 0x90000000u << 0x90002710u << true;
    }

    void elapsedRuleInUnsigned32Bits()
    {
        QFETCH(quint32, start);
        QFETCH(quint32, now);
        QFETCH(bool, longEnough);
        // hasShownLongEnough is static and takes both ticks as arguments, so the rule is checked
        // without creating a window or reading a clock.
        QCOMPARE(TSplashForm::hasShownLongEnough(start, now), longEnough);
    }

    void closesAtTheFirstTickAfter3sOnceAllowed()
    {
        std::uint32_t tick = 0xFFFFFF00u; // about to wrap
        // The constructor takes the tick source as a callable. Capturing tick by reference lets
        // the check move time by changing the local variable.
        QPointer<TSplashForm> splash = new TSplashForm([&tick] { return tick; });
        QCOMPARE(SplashForm, splash.data());
        // The start tick is read from the source when the splash is built, before any close
        // attempt.
        QCOMPARE(splash->FStartTick, 0xFFFFFF00u);
        QVERIFY(splash->isVisible());
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash->size(), QSize(392, 262));
        QCOMPARE(splash->windowTitle(), QStringLiteral("Splash Screen"));
        // The splash polls every 250 ms, so a close can happen only on one of these ticks. The
        // check calls CloseTimerTimer itself to stand for a tick.
        QCOMPARE(splash->CloseTimer->interval(), 250);
        QVERIFY(splash->CloseTimer->isActive());
        // Closing starts out disallowed, and only FCanClose lets a tick close the window.
        QVERIFY(!splash->FCanClose);

        // Long enough, but the main window does not exist yet.
        tick += 5000;
        // 0xFFFFFF00 plus 5000 wraps to 4744 in 32 bits, yet the elapsed time is 5000 ms. The
        // splash still stays, because FCanClose is false.
        splash->CloseTimerTimer();
        QVERIFY(splash->isVisible());

        splash->FCanClose = true;
        splash->CloseTimerTimer();
        // QTRY_VERIFY processes events until the guarded pointer clears, so a deletion that waits
        // for the event loop is still seen. The global SplashForm must be cleared along with it.
        QTRY_VERIFY(splash.isNull()); // released
        QVERIFY(SplashForm == nullptr);
    }

    void staysWhileTooEarlyEvenWhenAllowed()
    {
        std::uint32_t tick = 42;
        QPointer<TSplashForm> splash = new TSplashForm([&tick] { return tick; });
        splash->FCanClose = true;
        tick += 3000;
        // 42 plus 3000 gives exactly 3000 ms, which is not more than 3000, so the splash stays
        // even though closing is allowed.
        splash->CloseTimerTimer();
        // Events are processed first, so a queued deletion would already have cleared the pointer.
        QCoreApplication::processEvents();
        QVERIFY(!splash.isNull());
        QVERIFY(splash->isVisible());
        // One more tick makes 3001 ms, and the next timer tick closes the splash.
        tick += 1;
        splash->CloseTimerTimer();
        QTRY_VERIFY(splash.isNull());
    }

    void pictureFillsTheWindow()
    {
        // picture is static and takes the version text. Its size must match the fixed 392 by 262
        // window.
        const QPixmap picture = TSplashForm::picture(QStringLiteral("1.2.3"));
        QCOMPARE(picture.size(), QSize(392, 262));
        // Drawn, not blank: sky at the top, water at the bottom.
        const QImage image = picture.toImage();
        // Only colour channels are compared, at x = 10 and three heights, so the drawing may
        // change as long as these relations hold.
        QVERIFY(image.pixelColor(10, 110).blue() > image.pixelColor(10, 110).red());
        QVERIFY(image.pixelColor(10, 250).blue() > 100);
        QVERIFY(image.pixelColor(10, 140) != image.pixelColor(10, 250));
    }

    // A box during start-up (here a preference the store cannot read, and a
    // settings file it cannot parse) comes only after the splash is gone.
    void splashIsClosedBeforeAStartUpBox_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("boxes");
        // A value the store cannot read as a boolean shows one error box. A file that does not
        // parse shows an error box and then a yes/no question.
        QTest::newRow("bad boolean") << QByteArray("<DOCUMENT><PreferencesForm.rsPropSaver><UseNewItemRow>Yes"
                                                   "</UseNewItemRow></PreferencesForm.rsPropSaver></DOCUMENT>")
                                     << QStringList{QStringLiteral("error")};
        QTest::newRow("unparsable file") << QByteArray("<DOCUMENT><MainForm.rsPropSaver1 a=\"1\"")
                                         << QStringList{QStringLiteral("error"), QStringLiteral("yesno")};
    }

    void splashIsClosedBeforeAStartUpBox()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, boxes);
        // The settings file lives in a temporary folder that is removed with dir. Its path is what
        // createMainForm reads.
        QTemporaryDir dir;
        const QString settingsPath = dir.filePath(QStringLiteral("vantrel.xml"));
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();

        // Notes, at each box, whether the splash could still cover it.
        class Boxes : public ScriptedDialogs {
        public:
            QList<bool> splashShown;
            // Each override records the splash state first, then delegates, so ScriptedDialogs
            // still logs the kind of every box.
            void showError(QWidget* parent, const QString& message) override
            {
                note();
                ScriptedDialogs::showError(parent, message);
            }
            Answer askYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) override
            {
                note();
                ScriptedDialogs::askYesNo(parent, text, defaultAnswer);
                // Every yes/no question is answered No, whatever the default.
                return Answer::No;
            }
            // SplashForm is the global pointer to the live splash, and a null pointer counts as
            // not shown.
            void note() { splashShown << (SplashForm && SplashForm->isVisible()); }
        } inner;

        std::uint32_t tick = 0;
        QPointer<TSplashForm> splash = new TSplashForm([&tick] { return tick; });
        QVERIFY(splash->isVisible());
        // Boxes go through THookedUserDialogs with closeSplashNow as its hook. The all-false list
        // checked below shows the splash was hidden before each box reached inner.
        THookedUserDialogs dialogs(inner, closeSplashNow);
        TVantrelDM dm(RegionalSettings(QStringLiteral("M/d/yyyy"), '.', 2016));
        std::unique_ptr<TMainForm> form = createMainForm(dm, dialogs, settingsPath, {});
        QCOMPARE(inner.kinds(), boxes);
        QCOMPARE(inner.splashShown, QList<bool>(boxes.size(), false));
        // Once hidden, the splash object itself goes away when events are processed.
        QTRY_VERIFY(splash.isNull());
        form.reset();
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"

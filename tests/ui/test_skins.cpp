/*
 * Checks the three skin schemes and the controller that applies them: the order of their names,
 * lookup in any case, the colours that set each scheme apart, readable text on background pairs,
 * the palette and style sheet applied to the whole application, the refusal of unknown names, and
 * the platform style kept for chosen widgets. The static scheme lookup returns a pointer that is
 * null for an unknown name, and the tests dereference it only for listed names. The luminance and
 * contrast helpers give the ratio that the readability test compares against 4.5 for normal text
 * and 2.0 for disabled text.
 */
#include "records/VantrelError.h"
#include "settings/Skins.h"

#include <QApplication>
#include <QStyle>
#include <QtTest>
#include <cmath>

namespace {

// Relative luminance: each channel in 0..1 is linearised and then weighted. The weights sum to 1,
// so white gives 1.0 and black 0.0, and a grey of 0.5 per channel gives about 0.214.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours as accessibility guidelines measure it.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter value goes over the darker, so the ratio is at least 1. White on black gives
    // 1.05 / 0.05 = 21, and white on the 0.5 grey gives about 1.05 / 0.264 = 3.98, which is below
    // 4.5.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestSkins : public QObject {
    Q_OBJECT
private slots:
    void threeNamedSchemes()
    {
        // The list order is fixed, and a lookup in any case yields the canonical name.
        QCOMPARE(TdxSkinController::skinNames(), (QStringList{"Silver", "Blue", "Black"}));
        QCOMPARE(TdxSkinController::scheme(QStringLiteral("bLUE"))->name, QStringLiteral("Blue"));
        QVERIFY(!TdxSkinController::scheme(QStringLiteral("Green")));
    }

    void schemesAreDistinct()
    {
        // QColor reports lightness and saturation on a 0..255 scale and hue in degrees, so the
        // bounds below are on those scales.
        const QColor silver = TdxSkinController::scheme(QStringLiteral("Silver"))->palette.color(QPalette::Window);
        const QColor blue = TdxSkinController::scheme(QStringLiteral("Blue"))->palette.color(QPalette::Window);
        const QColor black = TdxSkinController::scheme(QStringLiteral("Black"))->palette.color(QPalette::Window);
        // A light grey, a blue and a dark scheme.
        QVERIFY(silver.lightness() > 200);
        QVERIFY(silver.hslSaturation() < 60);
        QVERIFY(blue.hue() >= 200 && blue.hue() <= 230);
        QVERIFY(blue.hslSaturation() > 80);
        QVERIFY(black.lightness() < 64);
        // Every ordered pair is compared, which makes six comparisons for three names.
        for (const QString& name : TdxSkinController::skinNames())
            for (const QString& other : TdxSkinController::skinNames())
                if (name != other)
                    QVERIFY(TdxSkinController::scheme(name)->styleSheet
                            != TdxSkinController::scheme(other)->styleSheet);
    }

    void schemesAreReadable_data()
    {
        QTest::addColumn<QString>("skin");
        for (const QString& name : TdxSkinController::skinNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void schemesAreReadable()
    {
        QFETCH(QString, skin);
        const QPalette p = TdxSkinController::scheme(skin)->palette;
        const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
            {QPalette::Text, QPalette::Base},
            {QPalette::Text, QPalette::AlternateBase},
            {QPalette::WindowText, QPalette::Window},
            {QPalette::ButtonText, QPalette::Button},
            {QPalette::HighlightedText, QPalette::Highlight},
            {QPalette::ToolTipText, QPalette::ToolTipBase},
        };
        for (const auto& [fore, back] : pairs)
            QVERIFY2(contrast(p.color(QPalette::Active, fore), p.color(QPalette::Active, back)) >= 4.5,
                     qPrintable(QStringLiteral("roles %1 on %2").arg(fore).arg(back)));
        // Disabled text is dimmer than enabled text, yet visible.
        const double enabled = contrast(p.color(QPalette::Active, QPalette::WindowText), p.color(QPalette::Window));
        // The one-argument color reads the background from the palette's current colour group.
        const double disabled = contrast(p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Window));
        QVERIFY(disabled < enabled);
        QVERIFY(disabled >= 2.0);
    }

    void appliedToTheWholeApplication()
    {
        // A new controller has no skin name and NativeStyle off before any skin is set.
        TdxSkinController skins;
        QCOMPARE(skins.SkinName(), QString());
        QVERIFY(!skins.NativeStyle());
        QWidget window;
        window.show();
        // The window is shown before the first switch, so the Base check covers a widget that
        // already existed. The lower-case name checks that the stored name is the canonical one.
        for (const QString& name : {QStringLiteral("Blue"), QStringLiteral("black"), QStringLiteral("Silver")}) {
            skins.setSkinName(name);
            const TSkinScheme* s = TdxSkinController::scheme(name);
            QCOMPARE(skins.SkinName(), s->name);
            QCOMPARE(QApplication::palette().color(QPalette::Window), s->palette.color(QPalette::Window));
            QCOMPARE(window.palette().color(QPalette::Base), s->palette.color(QPalette::Base));
            QCOMPARE(qApp->styleSheet(), s->styleSheet);
        }
    }

    void unknownSkinChangesNothing()
    {
        TdxSkinController skins;
        skins.setSkinName(QStringLiteral("Blue"));
        // The refused name must throw and leave Blue's name and style sheet in force.
        QVERIFY_THROWS_EXCEPTION(EVantrelError, skins.setSkinName(QStringLiteral("Purple")));
        QCOMPARE(skins.SkinName(), QStringLiteral("Blue"));
        QCOMPARE(qApp->styleSheet(), TdxSkinController::scheme(QStringLiteral("Blue"))->styleSheet);
    }

    void nativeStyleIsThePlatformsOwn()
    {
        QStyle* native = TdxSkinController::nativeStyle();
        QVERIFY(native);
        // Repeated calls return the same style object.
        QCOMPARE(TdxSkinController::nativeStyle(), native);
        TdxSkinController skins;
        skins.setSkinName(QStringLiteral("Black"));
        QWidget box;
        TdxSkinController::keepNative(box);
        QCOMPARE(box.palette().color(QPalette::Window), native->standardPalette().color(QPalette::Window));
        // Under Black, the application's Window colour differs from the native one, so this check
        // shows that keepNative set the widget apart.
        QVERIFY(box.palette().color(QPalette::Window) != QApplication::palette().color(QPalette::Window));
    }
};

QTEST_MAIN(TestSkins)
#include "test_skins.moc"

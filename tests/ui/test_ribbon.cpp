// The ribbon's colour schemes and title.

#include "ui/ApplicationMenu.h"
#include "ui/Ribbon.h"

#include <QLabel>
#include <QPointer>

#include <QSignalSpy>
#include <QtTest>

// Each slot builds its own ribbon or menu on the stack, so no state carries from one test to the
// next.
class TestRibbon : public QObject {
    Q_OBJECT
private slots:
    // Starting from Black, the five writes change the scheme three times: blue gives Blue, SILVER
    // gives Silver, and Black gives Black again. Purple and the empty name leave Blue in place, so
    // exactly three colorSchemeChanged signals are expected.
    void schemeNamesIgnoreCaseAndUnknownNamesAreIgnored()
    {
        TRibbon ribbon(QStringLiteral("Caption"), nullptr);
        QCOMPARE(ribbon.ColorSchemeName(), QStringLiteral("Black"));
        QSignalSpy changed(&ribbon, &TRibbon::colorSchemeChanged);

        const struct {
            const char* set;
            const char* expected;
        } steps[] = {{"blue", "Blue"}, {"Purple", "Blue"}, {"", "Blue"}, {"SILVER", "Silver"}, {"Black", "Black"}};
        for (const auto& step : steps) {
            // The property write must report success even when the name is ignored.
            QVERIFY(ribbon.setProperty("ColorSchemeName", QString::fromLatin1(step.set)));
            QCOMPARE(ribbon.property("ColorSchemeName").toString(), QLatin1String(step.expected));
        }
        QCOMPARE(changed.size(), 3);
    }

    void eachSchemeIsPaintedDistinctly()
    {
        TRibbon ribbon(QStringLiteral("Caption"), nullptr);
        // A tab with a group gives the ribbon content to paint, and the fixed size makes all three
        // grabs the same size, so only their colours can tell them apart.
        ribbon.addGroup(ribbon.addTab(QStringLiteral("Home")), QStringLiteral("File"));
        ribbon.resize(400, ribbon.sizeHint().height());
        QList<QImage> pictures;
        for (const QString& name : ribbonSchemeNames()) {
            ribbon.setColorSchemeName(name);
            pictures << ribbon.grab().toImage();
        }
        // Three schemes give the pairs (0,1), (0,2) and (1,2), and each pair must differ.
        QCOMPARE(pictures.size(), 3);
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                QVERIFY(pictures[a] != pictures[b]);
    }

    void titleJoinsDocumentNameAndCaption()
    {
        TRibbon ribbon(QStringLiteral("Vantrel Editor\u2122"), nullptr);
        QSignalSpy title(&ribbon, &TRibbon::titleChanged);
        QCOMPARE(ribbon.title(), QStringLiteral("Vantrel Editor\u2122"));
        // A write through the property system must emit titleChanged exactly once, and its
        // argument must be the joined title.
        ribbon.setProperty("DocumentName", QStringLiteral("wells.zip"));
        QCOMPARE(ribbon.title(), QStringLiteral("wells.zip - Vantrel Editor\u2122"));
        QCOMPARE(title.size(), 1);
        QCOMPARE(title.at(0).at(0).toString(), ribbon.title());
        ribbon.setDocumentName(QString());
        QCOMPARE(ribbon.title(), QStringLiteral("Vantrel Editor\u2122"));
    }

    // The menu takes the pane as a child. Replacing it, or setting null, destroys the previous
    // pane at once, which the guarded QPointers show by turning null without an event loop run.
    void extraPaneIsReplacedAndTheOldOneFreed()
    {
        QWidget window;
        TApplicationMenu menu(&window);
        QCOMPARE(menu.extraPaneHeading(), QStringLiteral("Recent Documents"));
        QVERIFY(menu.extraPane() == nullptr);
        QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
        menu.setExtraPane(first);
        QVERIFY(menu.isAncestorOf(first));
        QPointer<QLabel> second = new QLabel(QStringLiteral("second"));
        menu.setExtraPane(second);
        QVERIFY(first.isNull());
        QCOMPARE(menu.extraPane(), second.data());
        menu.setExtraPane(nullptr);
        QVERIFY(second.isNull());
    }
};

QTEST_MAIN(TestRibbon)
#include "test_ribbon.moc"

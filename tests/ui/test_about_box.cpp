// Built twice: stamped with version 4.2.0.17 and without a stamp.

#include "ui/About.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

// Takes the place of the desktop's https handler so no browser opens; QDesktopServices calls the
// handler's method by name, so open must be a slot, and each URL it receives is kept in opened for
// the test to compare.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void versionTexts()
    {
        TAboutBox box;
#ifdef VANTREL_TEST_STAMPED
        QCOMPARE(box.Version->text(), QStringLiteral("Version 4.2"));
        QCOMPARE(box.VersionNotes->text(), QStringLiteral("Build: 17"));
#else
        QCOMPARE(box.Version->text(), QStringLiteral("Version -1.-1"));
        QCOMPARE(box.VersionNotes->text(), QStringLiteral("Build: -1"));
#endif
    }

    void layoutAndTexts()
    {
        QWidget owner;
        TAboutBox box(&owner);
        QCOMPARE(box.windowTitle(), QStringLiteral("About Vantrel Editor\u2122"));
        QCOMPARE(box.parentWidget(), &owner);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Equal minimum and maximum sizes fix the box at this size, so the user cannot resize it.
        QCOMPARE(box.size(), QSize(362, 272));
        QCOMPARE(box.minimumSize(), box.maximumSize());

        QCOMPARE(box.PageControl->count(), 1);
        QCOMPARE(box.PageControl->tabText(0), QStringLiteral("About"));
        // A single page whose tab bar stays hidden, so the box shows no tab.
        QVERIFY(!box.PageControl->tabBar()->isVisible());

        QCOMPARE(box.Icon->pixmap().size(), QSize(128, 128));
        QCOMPARE(box.ProductName->text(), QStringLiteral("Vantrel Editor"));
        QVERIFY(box.ProductName->font().bold());
        QVERIFY(box.ProductName->font().pointSizeF() > box.Version->font().pointSizeF());
        QCOMPARE(box.URL->text(), TAboutBox::kHomeAddress);
        QCOMPARE(box.URL->palette().color(QPalette::WindowText), QColor(Qt::blue));

        // Icon on the left of the texts, URL at the foot, OK centred below everything.
        const QPoint iconAt = box.Icon->mapTo(&box, QPoint(0, 0));
        const QPoint nameAt = box.ProductName->mapTo(&box, QPoint(0, 0));
        QVERIFY(iconAt.x() + box.Icon->width() <= nameAt.x());
        const QRect ok(box.OKButton->mapTo(&box, QPoint(0, 0)), box.OKButton->size());
        // One pixel of slack allows for the half pixel lost when a width is odd.
        QVERIFY(qAbs(ok.center().x() - box.width() / 2) <= 1);
        QVERIFY(ok.bottom() < box.height());
        QVERIFY(box.URL->mapTo(&box, QPoint(0, 0)).y() > box.VersionNotes->mapTo(&box, QPoint(0, 0)).y());
        QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
    }

    void okCloses()
    {
        TAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(box.OKButton, Qt::LeftButton);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void clickingTheAddressOpensIt()
    {
        UrlCatcher catcher;
        // Registered before the box exists and removed before the comparison, so only clicks made
        // in between are caught and later code gets the normal handler back.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        TAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(box.URL, Qt::LeftButton);
        QTest::mouseClick(box.URL, Qt::RightButton); // not a click on the link
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // Exactly one URL: the left click opened the address and the right click added nothing.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(TAboutBox::kHomeAddress)});
    }
};

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"

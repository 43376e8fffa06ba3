/*
 * Qt Test checks for the preferences dialog and for the window-placement helpers it uses. Each
 * test writes or leaves absent an XML settings file in a temporary folder, opens storage on it,
 * builds TPreferencesForm over that storage with an error reporter, and checks what the three
 * check boxes show, what OK or Cancel writes back, and the dialog's size, flags, keyboard order
 * and palette. Store must be built after the file is written, because its constructor opens the
 * storage and reads the file then. The last tests drive TWidgetPlacement and TrsPropSaver
 * directly, which keep a window's state and rectangle as a ten-field FormPlacement list.
 */
#include "records/VantrelError.h"
#include "settings/Preferences.h"
#include "settings/Skins.h"
#include "settings/WidgetPlacement.h"
#include "settings/rsPropSaver.h"
#include "settings/rsStorage.h"
#include "settings/rsXMLData.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WriteFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// For dialogs whose loads must all succeed: any reported error fails the test.
void failOnError(const QString& message)
{
    // The failure is recorded with this helper's file and line, so the test output points here and
    // not at the load that reported the message.
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// The value is pasted into the XML as given, with no escaping, so rows can store text such as
// "Yes" or an empty string. UseNewItemRow is the only key in the preferences section, and lines
// end in CRLF like the file the storage writes.
QByteArray preferencesFile(const char* useNewItemRow)
{
    return QByteArray("<?xml version=\"1.0\" ?>\r\n<DOCUMENT>\r\n  <PreferencesForm.rsPropSaver>\r\n"
                      "    <UseNewItemRow>")
           + useNewItemRow + "</UseNewItemRow>\r\n  </PreferencesForm.rsPropSaver>\r\n</DOCUMENT>\r\n";
}

// The store of one run, read from a settings file in a temporary folder.
struct Store {
    // Members are initialised in declaration order, so data exists before storage is given its
    // address; open() then reads the file at that path, or starts empty when there is none.
    explicit Store(const QString& path) : data(path, '.'), storage(&data, '.') { storage.open(); }
    TrsXMLData data;
    TrsStorage storage;
};

// Arguments follow the order Add Global_ID, Use New Item Row, Paste path, the same order as the
// shown lists in the data tables below.
void checkBoxes(const TPreferencesForm& form, bool addGlobalId, bool useNewItemRow, bool pastePath)
{
    QCOMPARE(form.cbAddGlobalID()->isChecked(), addGlobalId);
    QCOMPARE(form.cbUseNewItemRow()->isChecked(), useNewItemRow);
    QCOMPARE(form.cbPasteFilePathToClipboardOnSave()->isChecked(), pastePath);
}

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void layout()
    {
        // The settings file is not created here, so the dialog loads with nothing stored, as on a
        // first run.
        QTemporaryDir dir;
        Store store(dir.filePath(QStringLiteral("vantrel.xml")));
        QWidget owner;
        // This owner rectangle is the reference for the centring check at the end of the test.
        owner.setGeometry(100, 100, 1000, 700);
        owner.show();
        TPreferencesForm form(store.storage, &owner, failOnError);
        // At scale 1.0 the pixel sizes and rectangles checked below apply unchanged.
        QCOMPARE(form.scale(), 1.0);
        QCOMPARE(form.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(form.size(), QSize(417, 186));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        // CustomizeWindowHint must be set, or the window manager adds the standard buttons back
        // regardless of the other hints.
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));

        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl"));
        QVERIFY(pages);
        QCOMPARE(pages->geometry(), QRect(8, 8, 401, 129));
        QCOMPARE(pages->count(), 1);
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("tsGeneral"));
        // One page with its tab bar hidden, so the page shows as a plain panel holding the boxes.
        QVERIFY(pages->tabBar()->isHidden());

        struct Box {
            QCheckBox* box;
            const char* caption;
            QRect geometry;
        };
        // Rectangles are relative to the page widget: the boxes sit 27 pixels apart (16, 43, 70),
        // and the Use New Item Row box is narrower at 281 pixels.
        const Box boxes[] = {
            {form.cbAddGlobalID(), "Add Global_ID using last entered value.", QRect(16, 16, 321, 17)},
            {form.cbPasteFilePathToClipboardOnSave(), "Paste file path to clipboard when saving.",
             QRect(16, 43, 321, 17)},
            {form.cbUseNewItemRow(), "Use New Item Row", QRect(16, 70, 281, 17)},
        };
        for (const Box& b : boxes) {
            QCOMPARE(b.box->text(), QLatin1String(b.caption));
            QCOMPARE(b.box->geometry(), b.geometry);
            QCOMPARE(b.box->parentWidget(), pages->widget(0));
        }
        QCOMPARE(form.OKButton()->text(), QStringLiteral("OK"));
        QCOMPARE(form.OKButton()->geometry(), QRect(334, 155, 75, 25));
        // Being the default button is what lets Return accept the dialog in
        // enterConfirmsEscDoesNothing.
        QVERIFY(form.OKButton()->isDefault());
        QCOMPARE(form.CancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(form.CancelButton()->geometry(), QRect(246, 155, 75, 25));

        // Keyboard order, and the dialog centred on its owner.
        form.show();
        // Focus is only given once the window is exposed and active, so QTRY_COMPARE waits for the
        // first box to receive it through events.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(QApplication::focusWidget(), form.cbAddGlobalID());
        // The Tab order is not the top-to-bottom order: Use New Item Row, the lowest box, follows
        // Add Global_ID, then comes Paste path, then OK and Cancel, and the fifth press wraps to
        // the first box.
        const QWidget* order[] = {form.cbUseNewItemRow(), form.cbPasteFilePathToClipboardOnSave(), form.OKButton(),
                                  form.CancelButton(), form.cbAddGlobalID()};
        for (const QWidget* next : order) {
            // Each Tab is sent to whatever has focus now, so every step starts from the widget the
            // previous press reached.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QCOMPARE(form.frameGeometry().center(), owner.frameGeometry().center());
    }

    void firstRunDefaultsAndOkStoresEverything()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
        Store store(path);
        // With nothing stored, readUseNewItemRow gives false, while the dialog below shows that
        // box ticked by default.
        QVERIFY(!readUseNewItemRow(store.storage));
        {
            TPreferencesForm form(store.storage, nullptr, failOnError);
            checkBoxes(form, false, true, true);
            // The form is never shown; its placement is taken from this geometry: 300 + 417 = 717
            // and 200 + 186 = 386, the right and bottom in the expected FormPlacement.
            form.move(300, 200);
            QTest::mouseClick(form.OKButton(), Qt::LeftButton);
            // The inner scope destroys the form before the storage is read below.
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        // Confirmed at the defaults: the new item row now shows.
        QVERIFY(readUseNewItemRow(store.storage));
        // Each default passed to ReadBool is the opposite of the expected value, so a pass proves
        // the key was written and the default was not used.
        QVERIFY(!store.storage.ReadBool(QStringLiteral("AddGlobal_IDWithLastValue"), true));
        QVERIFY(store.storage.ReadBool(QStringLiteral("PasteFilePathToClipboardOnSave"), false));
        // Closing the storage writes the file, so its bytes can be compared; the FormPlacement
        // second field 1 is the normal window state.
        store.storage.close();
        const QByteArray expected = "<?xml version=\"1.0\" ?>\r\n"
                                    "<!-- Generated by Storage library -->\r\n"
                                    "<DOCUMENT>\r\n"
                                    "  <PreferencesForm.rsPropSaver>\r\n"
                                    "    <AddGlobal_IDWithLastValue>False</AddGlobal_IDWithLastValue>\r\n"
                                    "    <FormPlacement>0,1,-1,-1,-1,-1,300,200,717,386</FormPlacement>\r\n"
                                    "    <PasteFilePathToClipboardOnSave>True</PasteFilePathToClipboardOnSave>\r\n"
                                    "    <UseNewItemRow>True</UseNewItemRow>\r\n"
                                    "  </PreferencesForm.rsPropSaver>\r\n"
                                    "</DOCUMENT>\r\n";
        QCOMPARE(fileBytes(path), expected);
    }

    void cancelStoresNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
        // Only UseNewItemRow is stored, as False; the other two boxes load their defaults.
        writeFile(path, preferencesFile("False"));
        Store store(path);
        {
            TPreferencesForm form(store.storage, nullptr, failOnError);
            checkBoxes(form, false, false, true);
            form.cbAddGlobalID()->setChecked(true);
            form.cbUseNewItemRow()->setChecked(true);
            // Cancel after changing two boxes, so a pass below shows neither change reached the
            // storage.
            QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        // A second dialog on the same storage object reads back the unchanged values.
        TPreferencesForm again(store.storage, nullptr, failOnError);
        checkBoxes(again, false, false, true);
        const TrsSection* section = store.storage.root().findSection(QString::fromLatin1(kPreferencesSection));
        QVERIFY(section);
        // The section still holds only the key the file started with: Cancel wrote no box value
        // and no FormPlacement.
        QCOMPARE(section->keys().size(), size_t(1));
    }

    void untickedNewItemRowReadAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
        writeFile(path, preferencesFile("True"));
        Store store(path);
        QVERIFY(readUseNewItemRow(store.storage));
        {
            TPreferencesForm form(store.storage, nullptr, failOnError);
            form.cbUseNewItemRow()->setChecked(false);
            QTest::mouseClick(form.OKButton(), Qt::LeftButton);
        }
        // The same storage object reads the new value right after OK, with no reopening of the
        // file.
        QVERIFY(!readUseNewItemRow(store.storage));
    }

    void enterConfirmsEscDoesNothing()
    {
        QTemporaryDir dir;
        Store store(dir.filePath(QStringLiteral("vantrel.xml")));
        TPreferencesForm form(store.storage, nullptr, failOnError);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(QApplication::focusWidget(), form.cbAddGlobalID());
        // Space ticks the focused Add Global_ID box; Escape and close() must both leave the dialog
        // open, and only Return, through the default OK button, accepts and stores the tick.
        QTest::keyClick(form.cbAddGlobalID(), Qt::Key_Space);
        QTest::keyClick(form.cbAddGlobalID(), Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QTest::keyClick(form.cbAddGlobalID(), Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(store.storage.ReadBool(QStringLiteral("AddGlobal_IDWithLastValue"), false));
    }

    // Columns: the stored text, whether reading it throws, and the value read when it does not.
    // "true" and "TRUE" read as true, "0" and empty text read as false, and "Yes" throws.
    void notBooleanInTheFile_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Yes") << QByteArray("Yes") << true << false;
        QTest::newRow("true") << QByteArray("true") << false << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << false << true;
        QTest::newRow("0") << QByteArray("0") << false << false;
        QTest::newRow("empty") << QByteArray("") << false << false;
    }

    void notBooleanInTheFile()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, fails);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
        writeFile(path, preferencesFile(value.constData()));
        Store store(path);
        // Rows that read without error only compare the value and stop here.
        if (!fails) {
            QCOMPARE(readUseNewItemRow(store.storage), expected);
            return;
        }
        try {
            readUseNewItemRow(store.storage);
            // Reached only when the read did not throw.
            QFAIL("no error");
        } catch (const EVantrelError& e) {
            // The key is named by its path: a backslash, the section name, another backslash, the
            // key name.
            QCOMPARE(e.message(), QStringLiteral("TrsStorage get key value error: Can't read value of key "
                                                 "\"\\PreferencesForm.rsPropSaver\\UseNewItemRow\" as boolean type."));
        }
    }

    // Each box loads on its own: a value that is no boolean leaves its box
    // at the default and is named, with the file, in one message; the other
    // boxes show their stored values (set here away from the defaults).
    void eachBoxLoadsOnItsOwn_data()
    {
        // A bad key shows its default and the rest show their stored values True, False, False,
        // which differ from the defaults false, true, true. For "second", UseNewItemRow is bad and
        // shows its default true, while the others show True and False: {true, true, false}.
        QTest::addColumn<QByteArrayList>("bad");
        QTest::addColumn<QList<bool>>("shown"); // Add Global_ID, Use New Item Row, Paste path
        QTest::newRow("first") << QByteArrayList{"AddGlobal_IDWithLastValue"} << QList<bool>{false, false, false};
        QTest::newRow("second") << QByteArrayList{"UseNewItemRow"} << QList<bool>{true, true, false};
        QTest::newRow("third") << QByteArrayList{"PasteFilePathToClipboardOnSave"} << QList<bool>{true, false, true};
        QTest::newRow("two") << QByteArrayList{"AddGlobal_IDWithLastValue", "PasteFilePathToClipboardOnSave"}
                             << QList<bool>{false, false, true};
        QTest::newRow("none") << QByteArrayList{} << QList<bool>{true, false, false};
    }

    void eachBoxLoadsOnItsOwn()
    {
        QFETCH(QByteArrayList, bad);
        QFETCH(QList<bool>, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
        QByteArray keys;
        QStringList named;
        const std::pair<const char*, const char*> stored[] = {
            {"AddGlobal_IDWithLastValue", "True"}, {"UseNewItemRow", "False"}, {"PasteFilePathToClipboardOnSave", "False"}};
        for (const auto& [key, value] : stored) {
            const bool isBad = bad.contains(key);
            // A bad key is written as "Yes", which notBooleanInTheFile shows cannot be read as a
            // boolean.
            keys += QByteArray("    <") + key + ">" + (isBad ? "Yes" : value) + "</" + key + ">\r\n";
            // Paths are collected in the order the keys are written, the order the expected
            // message lists them in.
            if (isBad)
                named << QStringLiteral("\\PreferencesForm.rsPropSaver\\") + QLatin1String(key);
        }
        // This file has no XML declaration; it is loaded the same way.
        writeFile(path, "<DOCUMENT>\r\n  <PreferencesForm.rsPropSaver>\r\n" + keys +
                            "  </PreferencesForm.rsPropSaver>\r\n</DOCUMENT>\r\n");
        Store store(path);
        QStringList messages;
        QWidget owner;
        {
            // The reporter collects messages here instead of failing, so the test can compare
            // them.
            TPreferencesForm form(store.storage, &owner, [&](const QString& m) { messages << m; });
            checkBoxes(form, shown[0], shown[1], shown[2]);
            // However many keys are bad, one message lists them all, and none is sent when every
            // key reads.
            QCOMPARE(messages, named.isEmpty() ? QStringList{}
                                               : QStringList{TPreferencesForm::unreadableKeysMessage(named, path)});
            // OK stores what the boxes show, and every key reads again.
            QTest::mouseClick(form.OKButton(), Qt::LeftButton);
        }
        // After OK, every key reads as a boolean again, the bad ones replaced by the defaults the
        // boxes showed.
        QCOMPARE(readUseNewItemRow(store.storage), shown[1]);
        QCOMPARE(store.storage.ReadBool(QStringLiteral("AddGlobal_IDWithLastValue"), false), shown[0]);
        QCOMPARE(store.storage.ReadBool(QStringLiteral("PasteFilePathToClipboardOnSave"), false), shown[2]);
        // OK and the reads after it add no further message to the first one.
        QCOMPARE(messages.size(), named.isEmpty() ? 0 : 1);
    }

    void unreadableKeysMessageNamesKeysAndFile()
    {
        // The message lists each key path on a line of its own, then the file in quotes, a blank
        // line and what to do.
        QCOMPARE(TPreferencesForm::unreadableKeysMessage({QStringLiteral("\\S\\A"), QStringLiteral("\\S\\B")},
                                                         QStringLiteral("/home/u/.config/vantrel.xml")),
                 QStringLiteral("These settings cannot be read as True or False:\n\\S\\A\n\\S\\B\n"
                                "in the settings file \"/home/u/.config/vantrel.xml\".\n\n"
                                "Their boxes show the defaults; press OK to store valid values."));
    }

    // The message goes to the reporter the window hands in; the dialog
    // shows no box of its own.
    void unreadableBoxNamedToTheReporter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
        writeFile(path, preferencesFile("Yes"));
        Store store(path);
        QWidget owner;
        QStringList reported;
        // The message reaches the reporter while the form is being built; the dialog is never
        // shown.
        TPreferencesForm form(store.storage, &owner, [&](const QString& m) { reported << m; });
        QCOMPARE(reported,
                 QStringList{TPreferencesForm::unreadableKeysMessage(
                     {QStringLiteral("\\PreferencesForm.rsPropSaver\\UseNewItemRow")}, path)});
        // UseNewItemRow falls back to its default true; the other two boxes keep their defaults
        // too.
        checkBoxes(form, false, true, true);
    }

    void dialogHasNoCloseMinimiseOrMaximiseBox()
    {
        // The storage is built over no data and never opened; only the window flags are checked.
        TrsStorage storage(nullptr, '.');
        TPreferencesForm form(storage, nullptr, failOnError);
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        // The title bar stays while all four title-bar controls below are absent.
        QVERIFY(flags & Qt::WindowTitleHint);
        for (Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                    Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
            QVERIFY(!(flags & hint));
    }

    void checkBoxesKeepTheNativeLook()
    {
        QTemporaryDir dir;
        Store store(dir.filePath(QStringLiteral("vantrel.xml")));
        // The skin is set before the form is built, so the form picks it up when created.
        TdxSkinController skins;
        skins.setSkinName(QStringLiteral("Black"));
        TPreferencesForm form(store.storage, nullptr, failOnError);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The native style's standard palette is the look the boxes must keep.
        const QPalette native = TdxSkinController::nativeStyle()->standardPalette();
        for (QCheckBox* box : {form.cbAddGlobalID(), form.cbUseNewItemRow(), form.cbPasteFilePathToClipboardOnSave()}) {
            QCOMPARE(box->palette().color(QPalette::WindowText), native.color(QPalette::WindowText));
            QCOMPARE(box->palette().color(QPalette::Base), native.color(QPalette::Base));
        }
        // The rest of the dialog follows the skin.
        QCOMPARE(form.palette().color(QPalette::Window),
                 TdxSkinController::scheme(QStringLiteral("Black"))->palette.color(QPalette::Window));
        // The skin's window colour must differ from the native one, or the box comparisons above
        // would prove nothing.
        QVERIFY(form.palette().color(QPalette::Window) != native.color(QPalette::Window));
    }

    void placementOfAWidget()
    {
        QWidget w;
        w.setGeometry(40, 50, 300, 200);
        TWidgetPlacement placement(w);
        // Fields 7 to 10 are left, top, right and bottom: 40 + 300 = 340 and 50 + 200 = 250.
        QCOMPARE(placement.formPlacement(), (TrsPlacement{0, 1, -1, -1, -1, -1, 40, 50, 340, 250}));
        placement.setFormPlacement({0, 1, -1, -1, -1, -1, 10, 20, 410, 320});
        // Right and bottom 410 and 320 become a width of 400 and a height of 300.
        QCOMPARE(w.geometry(), QRect(10, 20, 400, 300));
        placement.setWindowState(TrsWindowState::Maximized);
        QVERIFY(w.isMaximized());
        placement.setWindowState(TrsWindowState::Minimized);
        QVERIFY(w.isMinimized());
        // The second field holds the state: 2 when minimised, 1 when normal.
        QCOMPARE(placement.formPlacement()[1], 2);
        placement.setWindowState(TrsWindowState::Normal);
        QCOMPARE(placement.formPlacement()[1], 1);
    }

    void placementAppliedOnlyWithTenFields_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximized");
        // Only a ten-field list is applied; nine or eleven fields leave the widget at its own 40,
        // 50, 300 by 200. A state field of 3 maximises it.
        QTest::newRow("ten, normal") << QByteArray("0,1,-1,-1,-1,-1,10,20,410,320") << QRect(10, 20, 400, 300) << false;
        QTest::newRow("ten, maximised") << QByteArray("0,3,-1,-1,-1,-1,10,20,410,320") << QRect(10, 20, 400, 300)
                                        << true;
        QTest::newRow("nine") << QByteArray("0,1,-1,-1,-1,10,20,410,320") << QRect(40, 50, 300, 200) << false;
        QTest::newRow("eleven") << QByteArray("0,1,-1,-1,-1,-1,10,20,410,320,5") << QRect(40, 50, 300, 200) << false;
    }

    void placementAppliedOnlyWithTenFields()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximized);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vantrel.xml"));
        // The placement is stored under a section name the saver is pointed at below with
        // setRootSection.
        writeFile(path, "<DOCUMENT><MainForm.rsPropSaver1><FormPlacement>" + stored
                            + "</FormPlacement></MainForm.rsPropSaver1></DOCUMENT>");
        Store store(path);
        QWidget w;
        w.setGeometry(40, 50, 300, 200);
        TWidgetPlacement placement(w);
        TrsPropSaver saver(store.storage, w, &placement);
        saver.setRootSection(QStringLiteral("MainForm.rsPropSaver1"));
        // LoadProperties hands the stored FormPlacement to the TWidgetPlacement given to the
        // saver.
        saver.LoadProperties();
        QCOMPARE(w.isMaximized(), maximized);
        // A maximised widget's geometry is not the stored rectangle, so the restored one is read
        // through normalGeometry.
        QCOMPARE(maximized ? w.normalGeometry() : w.geometry(), geometry);
    }
};

// QTEST_MAIN creates the QApplication the widgets need; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPreferences)
#include "test_preferences.moc"

/*
 * Tests the recent-documents list and the pane that shows it: how TRecentFiles orders,
 * de-duplicates, removes and prunes paths, how the list comes back after a restart through the
 * property saver and XML storage, and how TRecentDocumentsPane picks, labels and activates rows.
 * The data-driven list tests create real files in a QTemporaryDir, because adding and pruning
 * check that files exist. Run stands in for a main window: constructing it loads and prunes the
 * list, end() saves and closes the storage, and a second Run on the same settings file shows what
 * was stored.
 */
#include "settings/rsPropSaver.h"
#include "settings/rsStorage.h"
#include "settings/rsXMLData.h"
#include "ui/RecentDocumentsPane.h"
#include "ui/RecentFiles.h"
#include "tests/support/FileBytes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Creates an empty file, or empties an existing one, so that existence checks find it; a failed
// QVERIFY here returns only from this helper, so the calling test keeps running after the failure
// is recorded.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// A main window as far as the recent list's persistence goes: the list
// bound as "ApplicationMenu.ExtraPaneItems.Text" in "MainForm.rsPropSaver1".
struct Run {
    // The XML data and the storage both use '.' as separator, matching the dotted section and
    // property names used below.
    explicit Run(const QString& settingsPath) : data(settingsPath, '.'), storage(&data, '.')
    {
        // The object name matches the first segment of the property path bound two lines below.
        list->setObjectName(QStringLiteral("ApplicationMenu"));
        saver.setRootSection(QStringLiteral("MainForm.rsPropSaver1"));
        // The list's text is stored under the key "ExtraPanelItems.Text" inside the root section;
        // storedAsOneQuotedCommaJoinedText looks for exactly this XML element.
        saver.addProperty(QStringLiteral("ApplicationMenu.ExtraPaneItems.Text"), QStringLiteral("ExtraPanelItems.Text"));
        storage.open();
        saver.LoadProperties();
        // Pruning right after loading drops stored paths whose files are gone; the comma-path
        // tests rely on this to lose the pieces of a split path.
        list->PruneRecentFiles();
    }
    // Saves before closing the storage; the tests call this inside a block that ends before a
    // second Run opens the same settings file.
    void end()
    {
        saver.SaveProperties();
        storage.close();
    }

    // Members are constructed in declaration order, so data exists before storage takes its
    // address, and window and list exist before saver is bound to them; reordering these fields
    // would hand out pointers to members not yet built.
    TrsXMLData data;
    TrsStorage storage;
    QObject window;
    TRecentFiles* list = new TRecentFiles(&window); // owned by window
    TrsPropSaver saver{storage, window};
};

} // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT
private slots:
    void listUpdates_data()
    {
        // Steps: "+name" SetCurrentFile, "-name" RemoveRecentFile, "rm name"
        // deletes the file, "prune" PruneRecentFiles. Names are in the
        // temporary folder; "Wells.zip" and "wells.zip" are two files there.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("newest first") << QStringList{"+a.zip", "+b.zip", "+c.zip"}
                                      << QStringList{"c.zip", "b.zip", "a.zip"};
        QTest::newRow("same file twice, one entry on top")
            << QStringList{"+a.zip", "+b.zip", "+a.zip"} << QStringList{"a.zip", "b.zip"};
        QTest::newRow("two letter cases, two entries")
            << QStringList{"+Wells.zip", "+wells.zip"} << QStringList{"wells.zip", "Wells.zip"};
        // Trace: adding Wells, a, wells gives [wells, a, Wells]; removing the upper-cased path
        // matches both case variants, so only a.zip is left.
        QTest::newRow("removal ignores a-z case, drops every match")
            << QStringList{"+Wells.zip", "+a.zip", "+wells.zip", "-WELLS.ZIP"} << QStringList{"a.zip"};
        // The upper-cased "a.zi" path is a prefix of a.zip's path, not equal to it, so nothing is
        // removed.
        QTest::newRow("removal needs the same path")
            << QStringList{"+a.zip", "+b.zip", "-a.zi"} << QStringList{"b.zip", "a.zip"};
        // missing.zip is never created in listUpdates, so adding it leaves the list as it was.
        QTest::newRow("no file, no entry") << QStringList{"+a.zip", "+missing.zip"} << QStringList{"a.zip"};
        QTest::newRow("deleted file listed until pruned")
            << QStringList{"+a.zip", "+b.zip", "rm a.zip"} << QStringList{"b.zip", "a.zip"};
        QTest::newRow("pruning drops deleted files")
            << QStringList{"+a.zip", "+b.zip", "+c.zip", "rm a.zip", "rm c.zip", "prune"} << QStringList{"b.zip"};
    }

    void listUpdates()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        // The same five files are made for every row; missing.zip is left out on purpose.
        for (const char* name : {"a.zip", "b.zip", "c.zip", "Wells.zip", "wells.zip"})
            touch(dir.filePath(QLatin1String(name)));

        TRecentFiles list;
        for (const QString& step : steps) {
            // For '-' steps the whole path, temporary folder included, is upper-cased, so every
            // removal row also checks that matching ignores case across the full path.
            if (step.startsWith(QLatin1Char('+')))
                list.SetCurrentFile(dir.filePath(step.mid(1)));
            else if (step.startsWith(QLatin1Char('-')))
                list.RemoveRecentFile(dir.filePath(step.mid(1)).toUpper());
            else if (step.startsWith(QLatin1String("rm ")))
                QVERIFY(QFile::remove(dir.filePath(step.mid(3))));
            else if (step == QLatin1String("prune"))
                list.PruneRecentFiles();
        }
        // Expected names get the same folder prefix, so the comparison is on full paths in
        // newest-first order.
        QStringList want;
        for (const QString& name : expected)
            want.append(dir.filePath(name));
        QCOMPARE(list.paths(), want);
    }

    void removalUpperCasesOnlyAsciiLetters()
    {
        // The list holds a lower-case and a partly upper-case path, both ending in an accented e.
        TRecentFiles list;
        list.setPaths({QStringLiteral("/d/caf\u00e9.zip"), QStringLiteral("/d/CAF\u00e9.zip")});
        // The accented e is upper-cased here too; folding only a-z cannot turn it back, so neither
        // entry matches and the count stays 2.
        list.RemoveRecentFile(QStringLiteral("/D/CAF\u00c9.ZIP"));
        QCOMPARE(list.count(), 2);
        // With the accented e left lower-case, folding a-z makes this equal to both entries, and
        // both are removed.
        list.RemoveRecentFile(QStringLiteral("/D/CAF\u00e9.ZIP"));
        QCOMPARE(list.count(), 0);
    }

    void displayNamesAndAccelerators()
    {
        // Only the last extension is dropped: "wells.backup.zip" keeps ".backup", and a name
        // without a dot comes back whole.
        QCOMPARE(recentFileDisplayName(QStringLiteral("/data/2016/Wells Q1.zip")), QStringLiteral("Wells Q1"));
        QCOMPARE(recentFileDisplayName(QStringLiteral("/data/wells.backup.zip")), QStringLiteral("wells.backup"));
        QCOMPARE(recentFileDisplayName(QStringLiteral("/data/noext")), QStringLiteral("noext"));
        // Indexes 0-8 map to digits 1-9 and 9-34 to letters A-Z (9 gives A, 11 gives C); from 35
        // on there is no key, so at most 35 rows get an accelerator.
        QCOMPARE(recentFileAccelerator(0), QStringLiteral("1"));
        QCOMPARE(recentFileAccelerator(8), QStringLiteral("9"));
        QCOMPARE(recentFileAccelerator(9), QStringLiteral("A"));
        QCOMPARE(recentFileAccelerator(11), QStringLiteral("C"));
        QCOMPARE(recentFileAccelerator(34), QStringLiteral("Z"));
        QCOMPARE(recentFileAccelerator(35), QString());
    }

    void persistence_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("afterRestart");
        QStringList fifty;
        // Zero-padded names w00 to w49 keep the file names apart and make the expected order easy
        // to read.
        for (int i = 0; i < 50; ++i)
            fifty.append(QStringLiteral("w%1.zip").arg(i, 2, 10, QLatin1Char('0')));
        QStringList fiftyNewestFirst = fifty;
        // The list is newest first, so after a restart the fifty paths come back in reverse order
        // of adding.
        std::reverse(fiftyNewestFirst.begin(), fiftyNewestFirst.end());
        QTest::newRow("fifty entries kept") << fifty << fiftyNewestFirst;
        QTest::newRow("empty list") << QStringList{} << QStringList{};
        // The stored form joins with commas: the path falls apart in two, and
        // neither part names a file, so start-up pruning drops both.
        QTest::newRow("comma in a path") << QStringList{"a.zip", "x,y.zip"} << QStringList{"a.zip"};
    }

    void persistence()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, afterRestart);
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("vantrel.xml"));
        {
            // The first run lives in its own block, so it has saved and closed the storage before
            // the second run opens the file.
            Run first(settings);
            QCOMPARE(first.list->count(), 0);
            for (const QString& name : names) {
                touch(dir.filePath(name));
                first.list->SetCurrentFile(dir.filePath(name));
            }
            // Every name is distinct and exists on disk, so each SetCurrentFile adds exactly one
            // entry.
            QCOMPARE(first.list->count(), int(names.size()));
            if (!names.isEmpty())
                first.list->setPinned(0, true);
            first.end();
        }
        Run second(settings);
        QStringList want;
        for (const QString& name : afterRestart)
            want.append(dir.filePath(name));
        QCOMPARE(second.list->paths(), want);
        for (int i = 0; i < second.list->count(); ++i)
            QVERIFY(!second.list->isPinned(i));
    }

    void storedAsOneQuotedCommaJoinedText()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("vantrel.xml"));
        touch(dir.filePath(QStringLiteral("a.zip")));
        touch(dir.filePath(QStringLiteral("x,y.zip")));
        {
            Run run(settings);
            run.list->SetCurrentFile(dir.filePath(QStringLiteral("a.zip")));
            run.list->SetCurrentFile(dir.filePath(QStringLiteral("x,y.zip")));
            run.end();
        }
        // The expected element holds the paths newest first, joined by a single comma with no
        // escaping, wrapped in XML-escaped double quotes, indented four spaces and ended with
        // CRLF.
        const QByteArray line = "    <ExtraPanelItems.Text>&quot;" + dir.filePath(QStringLiteral("x,y.zip")).toUtf8() + ","
                                + dir.filePath(QStringLiteral("a.zip")).toUtf8() + "&quot;</ExtraPanelItems.Text>\r\n";
        QVERIFY2(fileBytes(settings).contains(line), fileBytes(settings).constData());
        // A part of the split path is kept when a file of that name exists;
        // "y.zip" is now a name relative to the current folder, where it is not.
        touch(dir.filePath(QStringLiteral("x")));
        Run second(settings);
        // Trace: the stored text splits into "DIR/x", "y.zip" and "DIR/a.zip"; DIR/x now exists
        // and y.zip is not found in the current folder, so the list is [DIR/x, DIR/a.zip].
        QCOMPARE(second.list->paths(),
                 (QStringList{dir.filePath(QStringLiteral("x")), dir.filePath(QStringLiteral("a.zip"))}));
    }

    void entriesShownWhenThePaneIsFull_data()
    {
        // Index 0 of pinned is the newest entry; the expected indexes come back in ascending
        // order.
        QTest::addColumn<QList<bool>>("pinned");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QList<int>>("shown");
        const bool o = false;
        const bool P = true;
        QTest::newRow("all fit") << QList<bool>{o, o, o} << 3 << QList<int>{0, 1, 2};
        QTest::newRow("newest when full") << QList<bool>{o, o, o, o, o} << 3 << QList<int>{0, 1, 2};
        // One pinned entry keeps a row of the three, so only the two newest unpinned entries, 0
        // and 1, fill the rest.
        QTest::newRow("pinned old entry kept") << QList<bool>{o, o, o, o, P} << 3 << QList<int>{0, 1, 4};
        // Pinned entries 1, 3 and 4 fill all three rows, so the unpinned 0 and 2 are left out.
        QTest::newRow("pinned take the room") << QList<bool>{o, P, o, P, P} << 3 << QList<int>{1, 3, 4};
        // With more pinned entries than rows, the newest pinned ones, 0 and 1, are shown.
        QTest::newRow("more pinned than room") << QList<bool>{P, P, P, P} << 2 << QList<int>{0, 1};
        QTest::newRow("no room") << QList<bool>{o, P} << 0 << QList<int>{};
    }

    void entriesShownWhenThePaneIsFull()
    {
        QFETCH(QList<bool>, pinned);
        QFETCH(int, capacity);
        QFETCH(QList<int>, shown);
        QCOMPARE(TRecentDocumentsPane::entriesToShow(pinned, capacity), shown);
    }

    void paneRowsClicksKeysAndPins()
    {
        QTemporaryDir dir;
        TRecentFiles list;
        QStringList paths;
        for (int i = 0; i < 12; ++i)
            paths.prepend(dir.filePath(QStringLiteral("well %1.zip").arg(i)));
        list.setPaths(paths);

        TRecentDocumentsPane pane(list);
        // A height of 2000 pixels leaves room for all twelve rows.
        pane.resize(320, 2000);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(pane.shownEntries().size(), 12);

        auto* first = pane.findChild<QAbstractButton*>(QStringLiteral("RecentEntry0"));
        auto* tenth = pane.findChild<QAbstractButton*>(QStringLiteral("RecentEntry9"));
        QVERIFY(first && tenth);
        // A label is '&', the accelerator, two spaces and the display name; row 9, the tenth, gets
        // the letter A.
        QCOMPARE(first->text(), QStringLiteral("&1  well 11"));
        QCOMPARE(tenth->text(), QStringLiteral("&A  well 2"));
        QCOMPARE(first->toolTip(), paths[0]);

        QSignalSpy clicked(&pane, &TRecentDocumentsPane::itemClicked);
        // Trace: clicking row 9 emits 9, key 2 emits index 1 and key B emits index 10, so the
        // signal carries the entry index.
        QTest::mouseClick(tenth, Qt::LeftButton);
        QTest::keyClick(&pane, Qt::Key_2);
        QTest::keyClick(&pane, Qt::Key_B);
        QCOMPARE(clicked.size(), 3);
        QCOMPARE(clicked[0][0].toInt(), 9);
        QCOMPARE(clicked[1][0].toInt(), 1);
        QCOMPARE(clicked[2][0].toInt(), 10);

        // Pin the oldest entry, then shrink the pane: it stays among the newest.
        auto* pin = pane.findChild<QToolButton*>(QStringLiteral("RecentPin11"));
        QVERIFY(pin);
        // Row 11 is the oldest entry; its pin button sets the pin on the list itself.
        QTest::mouseClick(pin, Qt::LeftButton);
        QVERIFY(list.isPinned(11));
        pane.resize(320, pane.sizeHint().height());
        // The rows follow the resize after events run, so the count is polled rather than read at
        // once.
        QTRY_COMPARE(pane.shownEntries().size(), pane.rowCapacity());
        QVERIFY(pane.rowCapacity() < 12);
        QVERIFY(pane.shownEntries().contains(11));
        // The newest entry stays first, and the pinned oldest one keeps its place among the fewer
        // rows.
        QCOMPARE(pane.shownEntries().first(), 0);

        // Typed while another control of the window has the focus.
        {
            QWidget window;
            auto* other = new QPushButton(QStringLiteral("New"), &window); // owned by window
            auto* hosted = new TRecentDocumentsPane(list, &window);        // owned by window
            auto* layout = new QVBoxLayout(&window);                        // owned by window
            layout->addWidget(other);
            layout->addWidget(hosted, 1);
            window.resize(320, 600);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            other->setFocus();
            QSignalSpy typed(hosted, &TRecentDocumentsPane::itemClicked);
            // A plain 3 typed into another control still reaches the hosted pane and emits index
            // 2, while Ctrl+3 emits nothing, so exactly one signal is seen.
            QTest::keyClick(other, Qt::Key_3);
            QTest::keyClick(other, Qt::Key_3, Qt::ControlModifier);
            QCOMPARE(typed.size(), 1);
            QCOMPARE(typed[0][0].toInt(), 2);
        }

        // The list changing rebuilds the rows.
        list.setPaths({dir.filePath(QStringLiteral("only.zip"))});
        // The pane reacts to the list's change: shownEntries is updated at once, while the old row
        // button may linger until events run, so its removal is polled.
        QCOMPARE(pane.shownEntries(), QList<int>{0});
        QTRY_VERIFY(!pane.findChild<QAbstractButton*>(QStringLiteral("RecentEntry1")));
    }
};

// QTEST_MAIN creates the application object the widget tests need and runs every private slot.
QTEST_MAIN(TestRecentFiles)
#include "test_recent_files.moc"

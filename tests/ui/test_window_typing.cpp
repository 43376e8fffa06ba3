// A value typed into a cell and not yet confirmed is a change of the
// document: Save enables at once, and every command that discards the
// document (closing, New, Open, a recent document) asks first; Yes saves
// the typed value.

#include "MainFormFixture.h"
#include "ui/RecentDocumentsPane.h"
#include "ui/RecentFiles.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

class TestWindowTyping : public QObject, private MainFormFixture {
    Q_OBJECT

private:
    // The deliverable "typed.zip" opened, its record's DTW typed into and
    // left in the open editor.
    void openAndType(const QString& keys)
    {
        const QString file = writeDeliverable(QStringLiteral("typed.zip"), {"A"});
        makeForm();
        form().show();
        QApplication::setActiveWindow(&form());
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        form().OpenFile(file);
        QVERIFY(!dm().IsDirty());
        QVERIFY(!commands().FileSaveLargeButton->isEnabled());
        TWellGridView* view = grid()->cxGrid1DBTableView1;
        const QModelIndex cell = grid()->model()->index(0, TWellGridModel::columnOfField(fiDTW));
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        for (QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QVERIFY(view->isEditing());
        QVERIFY(qobject_cast<QLineEdit*>(view->indexWidget(cell)));
    }

    double savedDtw()
    {
        TVantrelDM back(regional());
        back.OpenDeliverable(path(QStringLiteral("typed.zip")));
        return back.kbmVANTREL.RecordCount() == 1 && !back.kbmVANTREL.isNullAt(0, fiDTW)
                   ? back.kbmVANTREL.fieldAt(0, fiDTW).number
                   : -1;
    }

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void typingEnablesSaveAtOnce()
    {
        openAndType(QStringLiteral("7"));
        QVERIFY(dm().IsDirty());
        QCOMPARE(dm().kbmVANTREL.State(), TableState::Edit);
        QVERIFY(commands().FileSaveLargeButton->isEnabled());
        // Save takes the value still in the editor.
        commands().FileSaveLargeButton->trigger();
        QCOMPARE(savedDtw(), 7.0);
        QVERIFY(!dm().IsDirty());
    }

    void discardingCommandsAskFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("saved");   // DTW in the file afterwards
        QTest::addColumn<bool>("goesAhead"); // the command did its work
        using A = IUserDialogs::Answer;
        for (const char* command : {"close", "new", "open", "recent"}) {
            QTest::addRow("%s, Yes", command) << QString::fromLatin1(command) << int(A::Yes) << 7.0 << true;
            QTest::addRow("%s, No", command) << QString::fromLatin1(command) << int(A::No) << -1.0 << true;
            QTest::addRow("%s, Cancel", command) << QString::fromLatin1(command) << int(A::Cancel) << -1.0 << false;
        }
    }
    void discardingCommandsAskFirst()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(double, saved);
        QFETCH(bool, goesAhead);
        openAndType(QStringLiteral("7"));
        dialogs().answers.enqueue(static_cast<IUserDialogs::Answer>(answer));
        bool done = false;
        if (command == QLatin1String("close")) {
            done = form().close();
        } else if (command == QLatin1String("new")) {
            commands().FileNewLargeButton->trigger();
            done = dm().kbmVANTREL.RecordCount() == 0;
        } else if (command == QLatin1String("open")) {
            commands().FileOpenLargeButton->trigger(); // the dialog is cancelled
            done = dialogs().kinds().contains(QStringLiteral("open"));
        } else {
            // Another deliverable at the top of the recent documents, clicked.
            const QString other = writeDeliverable(QStringLiteral("other.zip"), {"B", "C"});
            part<TRecentFiles>()->SetCurrentFile(other);
            emit part<TRecentDocumentsPane>()->itemClicked(0);
            done = dm().FileName() == other && dm().kbmVANTREL.RecordCount() == 2;
        }
        QCOMPARE(dialogs().kinds().count(QStringLiteral("question")), 1);
        QCOMPARE(done, goesAhead);
        QCOMPARE(savedDtw(), saved);
        if (!goesAhead) {
            // Cancel keeps the record pending with the typed value in its editor.
            QCOMPARE(dm().kbmVANTREL.State(), TableState::Edit);
            QVERIFY(grid()->cxGrid1DBTableView1->isEditing());
        }
    }
};

QTEST_MAIN(TestWindowTyping)
#include "test_window_typing.moc"

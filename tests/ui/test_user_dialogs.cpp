// The real file dialogs and boxes, driven while they are open.

#include "records/ErrorReporter.h"
#include "records/VantrelError.h"
#include "ui/About.h"
#include "ui/UserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs check on the modal widget once it is shown, then lets it finish.
void whenModal(const std::function<void(QWidget*)>& check)
{
    // whenModal must be called before the call that opens the dialog. The zero-delay timer runs
    // only once an event loop spins, which is the dialog's own exec loop, and QTRY_VERIFY keeps
    // processing events until a modal widget is active or its timeout ends. check is copied into
    // the lambda because whenModal returns before the timer fires.
    QTimer::singleShot(0, [check] {
        QWidget* modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        check(modal);
    });
}

// A question box as both question kinds show it, then ended as the user
// would: a StandardButton clicked, or -1 Esc, -2 Enter, -3 closed.
void answerQuestionBox(QWidget* modal, const QString& text, QMessageBox::StandardButtons buttons,
                       QMessageBox::StandardButton defaultButton, int button)
{
    // Checks the title, the Question icon, the text, the exact button set and the default button,
    // then ends the box with the given code.
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Vantrel Editor"));
    QCOMPARE(box->icon(), QMessageBox::Question);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->standardButtons(), buttons);
    // The default button is cast so both sides compare as QAbstractButton pointers.
    QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(defaultButton));
    if (button == -1)
        QTest::keyClick(box, Qt::Key_Escape);
    else if (button == -2)
        QTest::keyClick(box, Qt::Key_Return);
    else if (button == -3)
        box->close();
    else
        box->button(QMessageBox::StandardButton(button))->click();
}

} // namespace

// Every test that opens a real dialog calls whenModal first and the blocking call second, so the
// callback runs inside the dialog's loop and ends it.
class TestUserDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt's own dialog, so the test can reach its widgets.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // The chosen filter's extension is appended only when the file part of the typed path has
    // none. For example, /d/wells with the tab filter gives /d/wells.tab. A typed .html or .zip
    // stays, a dot in the folder name does not count, and an empty name from a cancelled dialog
    // stays empty.
    void selectedTypeGivesTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("result");
        QTest::newRow("csv") << "/d/wells" << "Comma-Separated Value (*.csv)" << "/d/wells.csv";
        QTest::newRow("tab") << "/d/wells" << "Tab-Delimited (*.tab)" << "/d/wells.tab";
        QTest::newRow("typed extension kept") << "/d/wells.html" << "Microsoft Excel (*.xls)" << "/d/wells.html";
        QTest::newRow("typed zip kept") << "/d/wells.zip" << "Tab-Delimited (*.tab)" << "/d/wells.zip";
        QTest::newRow("dot in folder only") << "/d.v2/wells" << "Microsoft Excel (*.xls)" << "/d.v2/wells.xls";
        QTest::newRow("cancelled") << "" << "Tab-Delimited (*.tab)" << "";
    }

    void selectedTypeGivesTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, result);
        QCOMPARE(withSelectedExtension(typed, filter), result);
    }

    void dialogsHaveTheirFiltersAndNeverAskBeforeOverwriting()
    {
        // old.zip exists before the save dialog is accepted with that name, so an overwrite
        // question would come up if the dialog asked one.
        QTemporaryDir dir;
        QFile existing(dir.filePath(QStringLiteral("old.zip")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        TQtUserDialogs dialogs;

        // Each case pairs a dialog call with its exact filter list in order, the name typed and
        // the full path expected. Open and save use a single filter, and export's first filter
        // supplies .csv to the bare name grid.
        const struct {
            std::function<QString(const QString&)> run;
            QStringList filters;
            QString typed;
            QString expected;
        } cases[] = {
            {[&](const QString& at) { return dialogs.openFileName(nullptr, at); },
             {QStringLiteral("ZIP Files (*.zip)")}, QStringLiteral("missing"), dir.filePath(QStringLiteral("missing.zip"))},
            {[&](const QString& at) { return dialogs.saveFileName(nullptr, at); },
             {QStringLiteral("Vantrel Files (*.zip)")}, QStringLiteral("old.zip"), dir.filePath(QStringLiteral("old.zip"))},
            {[&](const QString& at) { return dialogs.exportFileName(nullptr, at); },
             {QStringLiteral("Comma-Separated Value (*.csv)"), QStringLiteral("Extensible Markup Language (*.xml)"),
              QStringLiteral("Hypertext Markup Language (*.htm)"), QStringLiteral("Tab-Delimited (*.tab)"),
              QStringLiteral("Microsoft Excel (*.xls)")},
             QStringLiteral("grid"), dir.filePath(QStringLiteral("grid.csv"))},
            // A chart named without a type takes the first one offered.
            {[&](const QString& at) { return dialogs.chartFileName(nullptr, at); },
             {QStringLiteral("PNG Image (*.png)"), QStringLiteral("SVG Drawing (*.svg)"),
              QStringLiteral("PDF Document (*.pdf)")},
             QStringLiteral("well"), dir.filePath(QStringLiteral("well.png"))},
        };
        for (const auto& c : cases) {
            // The flag is set inside the callback, so the check after the call proves the dialog
            // was reached and inspected.
            bool checked = false;
            whenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog);
                QCOMPARE(dialog->nameFilters(), c.filters);
                // Both paths are made canonical, so a symbolic link in the temporary folder does
                // not fail the comparison.
                QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
                QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
                // AnyFile lets the open dialog accept a name that does not exist yet, which the
                // missing case relies on.
                QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(c.typed);
                checked = true;
                static_cast<QDialog*>(dialog)->accept();
            });
            // The call blocks in the dialog until the callback accepts it, then returns the path
            // with any extension added.
            const QString chosen = c.run(dir.path());
            QVERIFY(checked);
            QCOMPARE(chosen, c.expected);
            // No question came up over the existing file.
            QVERIFY(QApplication::activeModalWidget() == nullptr);
        }
    }

    void saveDialogStartsAtAGivenFile()
    {
        QTemporaryDir dir;
        TQtUserDialogs dialogs;
        // The dialog starts from a full file path: it opens in that folder with the file name
        // filled in, and rejecting it returns an empty string.
        const QString previous = dir.filePath(QStringLiteral("wells.zip"));
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("wells.zip"));
            dialog->reject();
        });
        QCOMPARE(dialogs.saveFileName(nullptr, previous), QString());
    }

    void questionAnswersAndClosingMeansCancel_data()
    {
        // Here -1 means the box is closed with close(), not Escape as in answerQuestionBox.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes) << int(IUserDialogs::Answer::Yes);
        QTest::newRow("no") << int(QMessageBox::No) << int(IUserDialogs::Answer::No);
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << int(IUserDialogs::Answer::Cancel);
        QTest::newRow("closed") << -1 << int(IUserDialogs::Answer::Cancel);
    }

    void questionAnswersAndClosingMeansCancel()
    {
        QFETCH(int, button);
        QFETCH(int, answer);
        TQtUserDialogs dialogs;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Vantrel Editor"));
            // This three-way question shows a Warning icon, unlike the two-way questions, which
            // answerQuestionBox checks for Question.
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QCOMPARE(box->text(), QStringLiteral("Save?"));
            if (button < 0)
                box->close();
            else
                box->button(QMessageBox::StandardButton(button))->click();
        });
        // The button clicked maps to the answer: Yes, No and Cancel each give their own, and
        // closing gives Cancel.
        QCOMPARE(int(dialogs.askYesNoCancel(nullptr, QStringLiteral("Save?"))), answer);
    }

    void errorAndInformationBoxes()
    {
        TQtUserDialogs dialogs;
        // showError adds a closing period to its text, so Broken becomes Broken., while the
        // information boxes show their text as given. Every box has just an OK button.
        const struct {
            std::function<void()> show;
            QMessageBox::Icon icon;
            QString text;
            QString title;
        } cases[] = {
            {[&] { dialogs.showError(nullptr, QStringLiteral("Broken")); }, QMessageBox::Critical, QStringLiteral("Broken."),
             QStringLiteral("Vantrel Editor")},
            {[&] { dialogs.showInformation(nullptr, QStringLiteral("Note")); }, QMessageBox::Information,
             QStringLiteral("Note"), QStringLiteral("Vantrel Editor")},
            {[&] { dialogs.showTitledInformation(nullptr, QStringLiteral("Report Properties"), QStringLiteral("Pages: 2")); },
             QMessageBox::Information, QStringLiteral("Pages: 2"), QStringLiteral("Report Properties")},
        };
        for (const auto& c : cases) {
            whenModal([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), c.title);
                QCOMPARE(box->icon(), c.icon);
                QCOMPARE(box->text(), c.text);
                QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
                box->button(QMessageBox::Ok)->click();
            });
            c.show();
        }
    }

    void yesNoQuestionHasItsDefaultAndClosingMeansNo_data()
    {
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("button"); // -1: Escape, -2: Enter, -3: the box closed
        QTest::addColumn<int>("answer");
        // Escape and closing give No even when Yes is the default, and Enter gives whichever
        // default was passed.
        const int yes = int(IUserDialogs::Answer::Yes), no = int(IUserDialogs::Answer::No);
        QTest::newRow("default yes, yes") << yes << int(QMessageBox::Yes) << yes;
        QTest::newRow("default yes, no") << yes << int(QMessageBox::No) << no;
        QTest::newRow("default no, yes") << no << int(QMessageBox::Yes) << yes;
        QTest::newRow("default no, escape") << no << -1 << no;
        QTest::newRow("default yes, escape") << yes << -1 << no;
        QTest::newRow("default yes, enter") << yes << -2 << yes;
        QTest::newRow("default no, enter") << no << -2 << no;
        QTest::newRow("default yes, closed") << yes << -3 << no;
    }

    void yesNoQuestionHasItsDefaultAndClosingMeansNo()
    {
        QFETCH(int, defaultAnswer);
        QFETCH(int, button);
        QFETCH(int, answer);
        TQtUserDialogs dialogs;
        whenModal([&](QWidget* modal) {
            // The expected default button follows the default answer passed to askYesNo.
            answerQuestionBox(modal, QStringLiteral("Replace?"), QMessageBox::Yes | QMessageBox::No,
                              defaultAnswer == int(IUserDialogs::Answer::Yes) ? QMessageBox::Yes : QMessageBox::No,
                              button);
        });
        // The int default from the data row is turned back into an Answer for the call.
        QCOMPARE(int(dialogs.askYesNo(nullptr, QStringLiteral("Replace?"), IUserDialogs::Answer(defaultAnswer))), answer);
    }

    void okCancelQuestionDefaultsToCancel_data()
    {
        QTest::addColumn<int>("button"); // a StandardButton, or -1 Esc, -2 Enter, -3 closed
        QTest::addColumn<bool>("answer");
        QTest::newRow("ok") << int(QMessageBox::Ok) << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
        QTest::newRow("escape") << -1 << false;
        // Cancel is the default, so Enter answers false, and only clicking OK gives true.
        QTest::newRow("enter") << -2 << false;
        QTest::newRow("closed") << -3 << false;
    }

    void okCancelQuestionDefaultsToCancel()
    {
        QFETCH(int, button);
        QFETCH(bool, answer);
        TQtUserDialogs dialogs;
        whenModal([&](QWidget* modal) {
            answerQuestionBox(modal, QStringLiteral("Delete record?"), QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Cancel, button);
        });
        QCOMPARE(dialogs.askOkCancel(nullptr, QStringLiteral("Delete record?")), answer);
    }

    // Boxes and the About box: a title and a close box, never minimise or
    // maximise buttons.
    void boxesCarryNoMinimiseOrMaximiseButtons()
    {
        TQtUserDialogs dialogs;
        // The six box kinds and the About box are each run once.
        const std::function<void()> shows[] = {
            [&] { dialogs.showError(nullptr, QStringLiteral("E")); },
            [&] { dialogs.showInformation(nullptr, QStringLiteral("I")); },
            [&] { dialogs.showTitledInformation(nullptr, QStringLiteral("T"), QStringLiteral("I")); },
            [&] { dialogs.askYesNoCancel(nullptr, QStringLiteral("Q")); },
            [&] { dialogs.askYesNo(nullptr, QStringLiteral("Q"), IUserDialogs::Answer::No); },
            [&] { dialogs.askOkCancel(nullptr, QStringLiteral("Q")); },
            [&] { TAboutBox(nullptr).exec(); },
        };
        for (const auto& show : shows) {
            // The flags are read inside the callback and checked only after show returns.
            Qt::WindowFlags flags;
            whenModal([&](QWidget* modal) {
                flags = modal->windowFlags();
                // done(0) ends any QDialog, message boxes included, whatever buttons it has.
                static_cast<QDialog*>(modal)->done(0);
            });
            show();
            // CustomizeWindowHint makes the window show only the hints that are set, so with the
            // close hint and no minimise or maximise hint, only a close box appears.
            QVERIFY(flags & Qt::CustomizeWindowHint);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        }
    }

    // Qt's own file dialog: at least 900 x 600, then the size and view the
    // user left it in, for every file dialog of the run.
    void fileDialogKeepsItsSizeAndViewForTheRun()
    {
        QTemporaryDir dir;
        TQtUserDialogs dialogs;
        // Each dialog is read, changed and closed at once; the checks come
        // after, so a failed one cannot leave a dialog open.
        struct Seen {
            QSize size;
            QFileDialog::ViewMode view = QFileDialog::Detail;
            QString folder;
            // typeColumn and sizeColumn hold header section widths, and typeText and sizeText hold
            // the widths of sample texts in the view's font.
            int typeColumn = 0;
            int sizeColumn = 0;
            int typeText = 0;
            int sizeText = 0;
        };
        // A modal that is not a file dialog is rejected at once, so it cannot block the run. seen
        // is captured by reference and must outlive the dialog call that follows.
        const auto look = [](Seen& seen, const std::function<void(QFileDialog&)>& change = {}) {
            whenModal([&seen, change](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog) {
                    static_cast<QDialog*>(modal)->reject();
                    return;
                }
                seen.size = dialog->size();
                seen.view = dialog->viewMode();
                seen.folder = dialog->directory().path();
                if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                    const QFontMetrics fm(view->font());
                    // Sections 1 and 2 of the detail view's header are taken as the size and type
                    // columns.
                    seen.sizeColumn = view->header()->sectionSize(1);
                    seen.typeColumn = view->header()->sectionSize(2);
                    seen.sizeText = fm.horizontalAdvance(QStringLiteral("839 bytes"));
                    seen.typeText = fm.horizontalAdvance(QStringLiteral("Zip Archive"));
                }
                if (change)
                    change(*dialog);
                dialog->reject();
            });
        };
        Seen first;
        // Qt may keep a view from an earlier run in its own settings: switch
        // to the other one.
        QFileDialog::ViewMode chosen = QFileDialog::List;
        // The first dialog is switched to the other view and enlarged to 1000 x 700, beyond the
        // 900 x 600 minimum, so the second dialog can show that both were kept.
        look(first, [&chosen](QFileDialog& d) {
            chosen = d.viewMode() == QFileDialog::List ? QFileDialog::Detail : QFileDialog::List;
            d.setViewMode(chosen);
            d.resize(1000, 700);
        });
        QCOMPARE(dialogs.openFileName(nullptr, dir.path()), QString());
        // The size, read before the resize, must already meet the minimum.
        QVERIFY(first.size.width() >= 900 && first.size.height() >= 600);
        // The detail columns hold their texts.
        QVERIFY(first.sizeColumn > first.sizeText);
        // The widths are read before the switch and resize, so they come from the view as it first
        // opened.
        QVERIFY(first.typeColumn > first.typeText);

        Seen second;
        look(second);
        QTemporaryDir other;
        // A different dialog kind, in a different folder, still gets the size and view left by the
        // first.
        QCOMPARE(dialogs.exportFileName(nullptr, other.path()), QString());
        QCOMPARE(second.size, QSize(1000, 700));
        // The view is compared with the one the first dialog chose, whichever that was.
        QCOMPARE(second.view, chosen);
        // The remembered state does not move the dialog from the folder asked for.
        QCOMPARE(QDir(second.folder).canonicalPath(), QDir(other.path()).canonicalPath());
    }

    // A command run in the guard and reported through the dialogs: its error
    // ends it in the error box, with the closing period.
    void guardShowsTheErrorBoxWithPeriod()
    {
        QString shown;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            shown = box->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("Vantrel Editor"));
            box->accept();
        });
        TQtUserDialogs dialogs;
        // The reporter passes each message to showError, which adds the period, and the throwing
        // command makes runGuarded return false.
        const bool ok = runGuarded(ErrorReporter([&](const QString& message) { dialogs.showError(nullptr, message); }),
                                   [] { throw EVantrelError(QStringLiteral("Field 'Status' must have a value")); });
        QVERIFY(!ok);
        // The thrown message ends without a period, and the box shows it with one.
        QCOMPARE(shown, QStringLiteral("Field 'Status' must have a value."));
    }

    // Start-up hands its boxes through a hook (closing the splash) first.
    void hookRunsBeforeEveryBoxAndDialog()
    {
        // Logs every call by kind and returns fixed answers, so the test sees both the order of
        // calls and that answers pass through the wrapper unchanged.
        class Recorder : public IUserDialogs {
        public:
            QStringList calls;
            void showError(QWidget*, const QString&) override { calls << QStringLiteral("error"); }
            Answer askYesNoCancel(QWidget*, const QString&) override
            {
                calls << QStringLiteral("question");
                return Answer::Cancel;
            }
            void showInformation(QWidget*, const QString&) override { calls << QStringLiteral("information"); }
            void showTitledInformation(QWidget*, const QString&, const QString&) override
            {
                calls << QStringLiteral("titled");
            }
            Answer askYesNo(QWidget*, const QString&, Answer) override
            {
                calls << QStringLiteral("yesno");
                return Answer::Yes;
            }
            bool askOkCancel(QWidget*, const QString&) override
            {
                calls << QStringLiteral("okcancel");
                return true;
            }
            QString openFileName(QWidget*, const QString&) override { return file(QStringLiteral("open")); }
            QString saveFileName(QWidget*, const QString&) override { return file(QStringLiteral("save")); }
            QString exportFileName(QWidget*, const QString&) override { return file(QStringLiteral("export")); }
            QString chartFileName(QWidget*, const QString&) override { return file(QStringLiteral("chart")); }
            QString file(const QString& kind)
            {
                calls << kind;
                return {};
            }
        } inner;
        // The hook logs into the same list as the wrapped dialogs, so one list shows what ran
        // first.
        THookedUserDialogs hooked(inner, [&] { inner.calls << QStringLiteral("hook"); });
        hooked.showError(nullptr, {});
        QCOMPARE(hooked.askYesNoCancel(nullptr, {}), IUserDialogs::Answer::Cancel);
        hooked.showInformation(nullptr, {});
        hooked.showTitledInformation(nullptr, {}, {});
        // Yes comes back although No was passed as the default, so the result is the inner answer.
        QCOMPARE(hooked.askYesNo(nullptr, {}, IUserDialogs::Answer::No), IUserDialogs::Answer::Yes);
        QVERIFY(hooked.askOkCancel(nullptr, {}));
        hooked.openFileName(nullptr, {});
        hooked.saveFileName(nullptr, {});
        hooked.exportFileName(nullptr, {});
        hooked.chartFileName(nullptr, {});
        // Ten calls give twenty entries, each preceded by exactly one hook.
        QCOMPARE(inner.calls, (QStringList{"hook", "error", "hook", "question", "hook", "information", "hook", "titled", "hook", "yesno",
                                           "hook", "okcancel", "hook", "open", "hook", "save", "hook", "export",
                                           "hook", "chart"}));
    }
};

QTEST_MAIN(TestUserDialogs)
#include "test_user_dialogs.moc"

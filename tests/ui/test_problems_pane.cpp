// The checks in the window: the Check command and its pane, going from a
// problem to its cell (also through a filter or a collapsed group), the
// pane following edits typed into the grid, and the question before a save.

#include "MainFormFixture.h"
#include "checks/RecordChecker.h"
#include "ui/DocumentChecks.h"
#include "ui/ProblemsPane.h"
#include "ui/Ribbon.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QTreeView>

// init and cleanup set up and tear down the fixture's main window around each test. dialogs()
// takes queued file names and answers and records the kind and text of each dialog asked for, so
// saves and questions run without a user.
class TestProblemsPane : public QObject, public MainFormFixture {
    Q_OBJECT

    QTableView* gridView() { return grid()->cxGrid1DBTableView1; }
    // The checks part is taken from the form and dereferenced without a check.
    TDocumentChecks& checks() { return *part<TDocumentChecks>(); }
    // Rows are read through the view's model, so they come out in whatever order the header's
    // sorting has set.
    QTreeView* paneView() { return checks().pane()->view(); }

    // Focus and key tests need the window active, not only shown.
    void showActive()
    {
        form().show();
        QApplication::setActiveWindow(&form());
        QVERIFY(QTest::qWaitForWindowActive(&form()));
    }
    // The pane's lines as "Severity|Global_ID|Field|rule tool tip start", in view order.
    QStringList paneLines()
    {
        QCoreApplication::processEvents(); // the pane lists changes once the change is done
        QStringList out;
        const QAbstractItemModel* m = paneView()->model();
        // Each line joins only the severity, Global_ID and field columns; the message column is
        // read separately where a test needs it.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, TProblemsModel::SeverityColumn).data().toString() + u'|' +
                       m->index(r, TProblemsModel::GlobalIdColumn).data().toString() + u'|' +
                       m->index(r, TProblemsModel::FieldColumn).data().toString();
        return out;
    }
    // Returns the first matching pane row, or -1; callers pass the result straight to index(), so
    // the problem must be listed.
    int paneRowOf(const QString& globalId, const QString& field)
    {
        const QAbstractItemModel* m = paneView()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, TProblemsModel::GlobalIdColumn).data().toString() == globalId &&
                m->index(r, TProblemsModel::FieldColumn).data().toString() == field)
                return r;
        return -1;
    }
    // The click lands on the centre of the problem's message cell once it has been scrolled into
    // view.
    void clickProblem(int paneRow)
    {
        QCoreApplication::processEvents(); // the pane laid out
        const QModelIndex index = paneView()->model()->index(paneRow, TProblemsModel::MessageColumn);
        paneView()->scrollTo(index);
        // The view lays its items out once events run.
        QTRY_VERIFY(paneView()->visualRect(index).isValid());
        // Fails if the centre lies outside the viewport, where the click would miss the item.
        QVERIFY(paneView()->viewport()->rect().contains(paneView()->visualRect(index).center()));
        QTest::mouseClick(paneView()->viewport(), Qt::LeftButton, {}, paneView()->visualRect(index).center());
    }
    // The grid's current cell as "Global_ID:field".
    QString currentCell()
    {
        // The view row is mapped to a table row through the grid model; with no current cell, or a
        // row that maps to no record, the result is "none".
        const QModelIndex cur = gridView()->currentIndex();
        const TWellGridModel* m = grid()->model();
        const int tableRow = cur.isValid() ? m->tableRowOf(cur.row()) : -1;
        if (tableRow < 0)
            return QStringLiteral("none");
        return QString::fromLatin1(dm().kbmVANTREL.asStringAt(tableRow, fiGlobal_ID)) + u':' +
               QString::fromLatin1(kWellFields[static_cast<size_t>(TWellGridModel::fieldOfColumn(cur.column()))].name);
    }
    // Three records: B, A and a repeat of A in other case (an error);
    // C's Status is a code in lower case (an error) and its DTW negative (a warning).
    void addProblemRecords()
    {
        // Table order is B (row 0), A (row 1), a (row 2) and C (row 3); later tests rely on these
        // rows, and the duplicate message counts from one, so A is "record 2".
        addRecord(dm(), "B");
        addRecord(dm(), "A");
        addRecord(dm(), "a");
        TWellTable& t = dm().kbmVANTREL;
        // C is appended field by field instead of with addRecord, to give it the lower-case Status
        // and the negative DTW.
        t.Append();
        dm().kbmVANTRELGlobal_ID.SetAsString("C");
        dm().kbmVANTRELField_Pt_Name.SetAsString("MW-1");
        dm().kbmVANTRELStatus.SetAsString("dry");
        dm().kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        dm().kbmVANTRELDTW.SetAsFloat(-2);
        t.Post();
    }

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void f7ShowsThePaneWithTheProblemsAndTheirCounts()
    {
        makeForm();
        addProblemRecords();
        showActive();
        // The pane and the count label stay hidden until a check runs.
        QVERIFY(!checks().pane()->isVisible());
        QVERIFY(!checks().countLabel()->isVisible());
        gridView()->setFocus();
        // F7 pressed on the grid runs the check and opens the pane.
        QTest::keyClick(gridView(), Qt::Key_F7);
        QVERIFY(checks().pane()->isVisible());
        // In table order, each record's problems in the rules' order.
        QCOMPARE(paneLines(), (QStringList{"Error|a|Global_ID", "Warning|C|DTW", "Error|C|Status"}));
        // Counts use the singular for one: "1 warning".
        QCOMPARE(checks().countLabel()->text(), QStringLiteral("2 errors, 1 warning"));
        QVERIFY(checks().countLabel()->isVisible());
        // The message names the first record of the key.
        const int dup = paneRowOf(QStringLiteral("a"), QStringLiteral("Global_ID"));
        QCOMPARE(paneView()->model()->index(dup, TProblemsModel::MessageColumn).data().toString(),
                 QStringLiteral("Same Global_ID, Field_Pt_Name and GW_Meas_Date as record 2 (a, MW-1, 4/5/2016)"));
        // The severity cell carries an icon as well as its text.
        QVERIFY(!paneView()->model()->index(dup, TProblemsModel::SeverityColumn).data(Qt::DecorationRole).value<QIcon>().isNull());
    }

    void headerClicksSortTheProblems()
    {
        makeForm();
        addProblemRecords();
        showActive();
        checks().checkAction()->trigger();
        QHeaderView* header = paneView()->header();
        // The click is at the middle of the column's header section, in the header viewport's
        // coordinates.
        const auto clickHeader = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                     header->height() / 2));
        };
        // Ignoring case, "a" sorts before "C", so the order is unchanged.
        clickHeader(TProblemsModel::GlobalIdColumn); // letter case aside
        QCOMPARE(paneLines(), (QStringList{"Error|a|Global_ID", "Warning|C|DTW", "Error|C|Status"}));
        // Alphabetically DTW would come first; sorting by field instead puts Global_ID, Status and
        // then DTW, as the fields stand in the table.
        clickHeader(TProblemsModel::FieldColumn); // in the table's field order
        QCOMPARE(paneLines(), (QStringList{"Error|a|Global_ID", "Error|C|Status", "Warning|C|DTW"}));
        // The first click on Severity puts the warning last; the second reverses the order and
        // puts it first.
        clickHeader(TProblemsModel::SeverityColumn);
        QCOMPARE(paneLines().last(), QStringLiteral("Warning|C|DTW"));
        clickHeader(TProblemsModel::SeverityColumn);
        QCOMPARE(paneLines().first(), QStringLiteral("Warning|C|DTW"));
    }

    void aClickOrEnterMakesTheProblemsCellCurrent()
    {
        makeForm();
        addProblemRecords();
        showActive();
        checks().checkAction()->trigger();
        // A click moves the grid's current cell to the problem's record and field and gives the
        // grid focus.
        clickProblem(paneRowOf(QStringLiteral("C"), QStringLiteral("DTW")));
        QCOMPARE(currentCell(), QStringLiteral("C:DTW"));
        QVERIFY(gridView()->hasFocus());

        paneView()->setFocus();
        // Return on the current pane row goes to its cell the same way as a click.
        paneView()->setCurrentIndex(paneView()->model()->index(paneRowOf(QStringLiteral("a"), QStringLiteral("Global_ID")), 0));
        QTest::keyClick(paneView(), Qt::Key_Return);
        QCOMPARE(currentCell(), QStringLiteral("a:Global_ID"));
    }

    void aRecordInACollapsedGroupIsShown()
    {
        makeForm();
        addProblemRecords();
        showActive();
        // After grouping by Global_ID the groups start closed, so C, table row 3, has no display
        // row.
        grid()->groupByColumn(TWellGridModel::columnOfField(fiGlobal_ID));
        const TGridRowView& view = grid()->rowView();
        QVERIFY(!view.groups().empty());
        QCOMPARE(view.displayRowOfRecord(3), -1); // C's group is closed
        checks().checkAction()->trigger();
        clickProblem(paneRowOf(QStringLiteral("C"), QStringLiteral("Status")));
        QCOMPARE(currentCell(), QStringLiteral("C:Status"));
        // Going to the problem opened C's group, and no note was needed.
        QVERIFY(view.displayRowOfRecord(3) >= 0);
        QVERIFY(checks().pane()->note().isEmpty());
    }

    void aRecordTheFilterHidesIsNamedAndTheFilterStays()
    {
        makeForm();
        addProblemRecords();
        showActive();
        TGridFilter filter;
        // The filter lets only B through.
        filter.conditions.push_back({fiGlobal_ID, TFilterOperator::Equals, "B"});
        QVERIFY(grid()->setFilter(filter));
        checks().checkAction()->trigger();
        // The pane is not filtered: it still lists C's and a's problems.
        QCOMPARE(paneLines().size(), 3); // the pane lists every record's problems
        const QString before = currentCell();
        clickProblem(paneRowOf(QStringLiteral("C"), QStringLiteral("DTW")));
        // The current cell does not move, the filter keeps its one record, and the note names the
        // hidden record by Global_ID, point name and date.
        QCOMPARE(currentCell(), before);
        QVERIFY(grid()->rowView().records().size() == 1);
        QCOMPARE(checks().pane()->note(),
                 QStringLiteral("The record C, MW-1, 4/5/2016 is hidden by the grid's filter; the filter is left as it is."));
        // A record the filter lets through clears the note.
        filter.conditions[0].value = "a";
        // With a new filter that lets a through, going to a's problem works and clears the note.
        QVERIFY(grid()->setFilter(filter));
        clickProblem(paneRowOf(QStringLiteral("a"), QStringLiteral("Global_ID")));
        QCOMPARE(currentCell(), QStringLiteral("a:Global_ID"));
        QVERIFY(checks().pane()->note().isEmpty());
    }

    void thePaneFollowsEditsTypedIntoTheGrid()
    {
        makeForm();
        addProblemRecords();
        showActive();
        checks().checkAction()->trigger();
        // B becomes another repeat of A: one more error, named at once.
        const TWellGridModel* m = grid()->model();
        // B's cell is found by mapping table row 0 to its view row; clicking it makes the cell
        // current.
        const QModelIndex b = m->index(m->rowOfTableRow(0), TWellGridModel::columnOfField(fiGlobal_ID));
        QTest::mouseClick(gridView()->viewport(), Qt::LeftButton, {}, gridView()->visualRect(b).center());
        // Typing starts the edit in the cell; the editor then holds focus, so Ctrl+Return goes to
        // it and commits the record.
        QTest::keyClicks(gridView(), QStringLiteral("A"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(dm().kbmVANTREL.asStringAt(0, fiGlobal_ID), QByteArray("A"));
        // B now carries key A as well, adding a third duplicate error to the pane and to the
        // count.
        QCOMPARE(paneLines().size(), 4);
        QCOMPARE(checks().countLabel()->text(), QStringLiteral("3 errors, 1 warning"));
        // The first of the key went: A (row 2) is now the first, a (row 3) repeats it.
        QCOMPARE(checks().checker().duplicateOf(1), 0);
        QCOMPARE(checks().checker().duplicateOf(2), 0);

        // Correcting C's Status by typing takes its error away.
        const QModelIndex c = m->index(m->rowOfTableRow(3), TWellGridModel::columnOfField(fiStatus));
        gridView()->setFocus();
        gridView()->setCurrentIndex(c);
        QTest::keyClick(gridView(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("DRY"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(dm().kbmVANTREL.asStringAt(3, fiStatus), QByteArray("DRY"));
        // The Status error is gone; the two duplicate errors and the DTW warning remain.
        QCOMPARE(paneLines(), (QStringList{"Error|A|Global_ID", "Error|a|Global_ID", "Warning|C|DTW"}));
    }

    void theSaveQuestionCountsErrors_data()
    {
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("question");
        QTest::newRow("one") << 1 << "The deliverable has 1 error. Save anyway?";
        QTest::newRow("two") << 2 << "The deliverable has 2 errors. Save anyway?";
        QTest::newRow("many") << 1000 << "The deliverable has 1000 errors. Save anyway?";
    }
    void theSaveQuestionCountsErrors()
    {
        QFETCH(int, errors);
        QFETCH(QString, question);
        // saveQuestion is static, so no window is built for this test.
        QCOMPARE(TDocumentChecks::saveQuestion(errors), question);
    }

    void aSaveWithErrorsAsksAndNoOpensThePane()
    {
        makeForm();
        addProblemRecords();
        const QString file = path(QStringLiteral("wells.zip"));
        // Queued in the order asked: the file name for the save dialog, then No for the question
        // about errors.
        dialogs().fileNames.enqueue(file);
        dialogs().answers.enqueue(IUserDialogs::Answer::No);
        commands().FileSaveAsLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), (QStringList{"save", "yesno"}));
        QCOMPARE(dialogs().lastText(QStringLiteral("yesno")), QStringLiteral("The deliverable has 2 errors. Save anyway?"));
        // The question's default button is No.
        QCOMPARE(dialogs().yesNoDefaults, (QList<IUserDialogs::Answer>{IUserDialogs::Answer::No}));
        QVERIFY(!QFile::exists(file));
        QVERIFY(dm().IsDirty());
        // The form was never shown, so isHidden tests the pane's own flag: declining the save
        // opened the pane.
        QVERIFY(!checks().pane()->isHidden());

        // Yes saves; warnings alone never ask.
        dialogs().fileNames.enqueue(file);
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        commands().FileSaveAsLargeButton->trigger();
        QVERIFY(QFile::exists(file));
        // On failure the message lists the kinds of dialogs shown.
        QVERIFY2(!dm().IsDirty(), qPrintable(dialogs().kinds().join(u',')));
        dm().kbmVANTREL.DeleteRows({2, 3}); // the repeat and C
        // The rows are deleted on the table directly, so the command states are refreshed before
        // Save is triggered.
        form().UpdateCommandStates();
        // shown is cleared so that kinds() lists only the next save's dialogs, which must be none.
        dialogs().shown.clear();
        commands().FileSaveLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), QStringList());
        QVERIFY(!dm().IsDirty());
    }

    void theUnsavedChangesQuestionStopsWhenTheUserKeepsTheErrors()
    {
        makeForm();
        addRecord(dm(), "A");
        addRecord(dm(), "A");
        const QString file = path(QStringLiteral("wells.zip"));
        // Saving through the data module directly asks no question, so the file is written with
        // the two repeats.
        dm().SaveDeliverable(file);
        dm().setFileName(file);
        form().SetCurrentFile(file);
        // A third A makes the document dirty again, so New first asks whether to save the changes.
        addRecord(dm(), "A");
        // New: save the changes? Yes; then save with errors? No: nothing is lost or saved.
        dialogs().answers.enqueue(IUserDialogs::Answer::Yes);
        dialogs().answers.enqueue(IUserDialogs::Answer::No);
        commands().FileNewLargeButton->trigger();
        QCOMPARE(dialogs().kinds(), (QStringList{"question", "yesno"}));
        // Declining the save with errors stops New too: the three records stay and the document is
        // still dirty.
        QCOMPARE(dm().kbmVANTREL.RecordCount(), 3);
        QVERIFY(dm().IsDirty());
    }

    void theTickIsOnTheDropDownAndKeptInTheSettingsFile()
    {
        makeForm();
        addRecord(dm(), "A");
        addRecord(dm(), "A");
        // The Check button runs the check by its default action and carries the before-saving
        // toggle in its drop-down menu.
        QToolButton* button = part<TRibbon>()->findChild<QToolButton*>(QStringLiteral("CheckLargeButton"));
        QVERIFY(button);
        QCOMPARE(button->defaultAction(), checks().checkAction());
        QVERIFY(button->menu());
        QVERIFY(button->menu()->actions().contains(checks().checkBeforeSavingAction()));
        QVERIFY(checks().checkBeforeSavingAction()->isChecked()); // on by default
        // Triggering the checkable action flips its tick.
        checks().checkBeforeSavingAction()->trigger();
        QVERIFY(!checks().checkBeforeSavingAction()->isChecked());

        // Off: a save with errors does not ask.
        dialogs().fileNames.enqueue(path(QStringLiteral("wells.zip")));
        commands().FileSaveAsLargeButton->trigger();
        // With the toggle off, only the save dialog appears and the file is written.
        QCOMPARE(dialogs().kinds(), (QStringList{"save"}));
        QVERIFY(QFile::exists(path(QStringLiteral("wells.zip"))));

        // Kept in a section of its own, and read back by the next window.
        m_form.reset();
        QFile settings(settingsPath());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray xml = settings.readAll();
        QVERIFY2(xml.contains("Checks"), xml.constData());
        QVERIFY2(xml.contains("CheckBeforeSaving"), xml.constData());
        // The new window reads the setting back, so the toggle starts unticked.
        makeForm();
        QVERIFY(!checks().checkBeforeSavingAction()->isChecked());
    }
};

// QTEST_MAIN creates the QApplication the window needs; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestProblemsPane)
#include "test_problems_pane.moc"

/*
 * Wires the record checker into the main window. It provides a Check action on F7 and a checkable
 * "Check before saving" action whose state is stored in the settings, with a menu holding both. It
 * also adds a problems pane docked at the bottom and a status-bar label with the error and warning
 * counts, which the checker's problemsChanged signal refreshes. check() runs the checker over all
 * records and shows the pane. confirmSave() posts any pending record, checks again when needed and
 * asks before saving with errors. goToProblem() moves the grid's current cell to a problem's
 * record and field, opening collapsed groups when it must.
 */
#include "ui/DocumentChecks.h"

#include "checks/RecordChecker.h"
#include "records/Cp1252.h"
#include "records/VantrelError.h"
#include "settings/rsStorage.h"
#include "records/BusyScope.h"
#include "ui/ProblemsPane.h"
#include "ui/UserDialogs.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>

namespace {
// Chooses the singular or plural noun: countText(1, "error", "errors") gives "1 error" and
// countText(0, ...) gives "0 errors".
QString countText(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}
} // namespace

// The menu has no parent and is owned through unique_ptr, while both actions are parented to this
// object.
TDocumentChecks::TDocumentChecks(QMainWindow& window, TWellTable& table, TWellGrid& grid, TrsStorage& settings,
                                 IUserDialogs& dialogs)
    : QObject(&window)
    , m_window(window)
    , m_table(table)
    , m_grid(grid)
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_checker(std::make_unique<TRecordChecker>(table))
    , m_check(new QAction(QStringLiteral("Check"), this))
    , m_beforeSaving(new QAction(QStringLiteral("Check before saving"), this))
    , m_menu(std::make_unique<QMenu>())
{
    m_check->setObjectName(QStringLiteral("CheckLargeButton"));
    m_check->setIconText(QStringLiteral("Check"));
    m_check->setShortcut(QKeySequence(Qt::Key_F7));
    m_check->setStatusTip(QStringLiteral("Check the records before submission"));
    m_check->setToolTip(QStringLiteral("Check the records before submission (F7)"));
    m_check->setIcon(window.style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_check->setShortcutVisibleInContextMenu(false);
    connect(m_check, &QAction::triggered, this, &TDocumentChecks::check);

    m_beforeSaving->setObjectName(QStringLiteral("CheckBeforeSavingButton"));
    m_beforeSaving->setCheckable(true);
    bool on = true;
    try {
        on = settings.ReadBool(QLatin1String(kSettingsKey), true);
    } catch (const EVantrelError&) {
        // A value that is not a boolean counts as the default.
    }
    // The stored value is applied before toggled is connected, so loading it does not write it
    // straight back to the settings.
    m_beforeSaving->setChecked(on);
    connect(m_beforeSaving, &QAction::toggled, this, &TDocumentChecks::storeTick);
    m_menu->setObjectName(QStringLiteral("CheckMenu"));
    m_menu->addAction(m_check);
    m_menu->addAction(m_beforeSaving);

    m_pane = new TProblemsPane(*m_checker, table, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, m_pane);
    m_pane->hide();
    connect(m_pane, &TProblemsPane::problemActivated, this, &TDocumentChecks::goToProblem);

    m_counts = new QLabel(window.statusBar());
    m_counts->setObjectName(QStringLiteral("ProblemCountLabel"));
    // The label stays hidden until the checker first reports a change in its problems.
    m_counts->hide();
    window.statusBar()->addPermanentWidget(m_counts);
    connect(m_checker.get(), &TRecordChecker::problemsChanged, this, &TDocumentChecks::showCounts);
}

TDocumentChecks::~TDocumentChecks()
{
    // The pane reads the checker, which goes with this object: the pane goes first.
    delete m_pane;
}

void TDocumentChecks::storeTick(bool on)
{
    // Runs on every toggle and stores the tick as the text True or False.
    m_settings.writeString(QLatin1String(kSettingsKey), on ? QStringLiteral("True") : QStringLiteral("False"));
}

void TDocumentChecks::showCounts()
{
    m_counts->setText(countText(m_checker->errorCount(), "error", "errors") + QStringLiteral(", ") +
                      countText(m_checker->warningCount(), "warning", "warnings"));
    m_counts->show();
}

void TDocumentChecks::check()
{
    {
        // The braces limit the wait cursor to the check itself; the pane is refreshed and shown
        // after it ends.
        const BusyScope busy;
        m_checker->setToday(QDate::currentDate());
        m_checker->checkAll();
    }
    m_pane->refreshNow();
    // Clears a note left by an earlier goToProblem, such as a hidden-record message.
    m_pane->setNote({});
    m_pane->show();
    m_pane->raise();
}

bool TDocumentChecks::confirmSave()
{
    // The pending record is part of what is saved; a refusal raises.
    m_grid.commitEditor();
    if (m_table.IsPending())
        m_table.Post();
    if (!m_beforeSaving->isChecked())
        return true;
    // A full check runs again when the checker is not following the table or when its results were
    // made on another day. Otherwise the counts it already has are used.
    if (!m_checker->isFollowing() || m_checker->today() != QDate::currentDate()) {
        const BusyScope busy;
        m_checker->setToday(QDate::currentDate());
        m_checker->checkAll();
    }
    const int errors = m_checker->errorCount();
    if (errors == 0)
        return true;
    // The default answer is No. Any answer but Yes opens the pane and returns false, so the save
    // does not go on.
    if (m_dialogs.askYesNo(&m_window, saveQuestion(errors), IUserDialogs::Answer::No) == IUserDialogs::Answer::Yes)
        return true;
    m_pane->show();
    m_pane->raise();
    return false;
}

QString TDocumentChecks::saveQuestion(int errors)
{
    // For example, 1 gives the singular sentence, and 3 gives "The deliverable has 3 errors. Save
    // anyway?".
    return errors == 1 ? QStringLiteral("The deliverable has 1 error. Save anyway?")
                       : QStringLiteral("The deliverable has %1 errors. Save anyway?").arg(errors);
}

void TDocumentChecks::goToProblem(int tableRow, int field)
{
    // Nothing happens for a row outside the table, or when the grid cannot post its pending
    // record.
    if (tableRow < 0 || tableRow >= m_table.RecordCount() || !m_grid.postPending())
        return;
    TWellGridModel& model = *m_grid.model();
    TGridRowView& view = m_grid.rowView();
    // A negative row means the record has no visible grid row. It is either filtered out, or it
    // lies inside a collapsed group.
    int row = model.rowOfTableRow(tableRow);
    if (row < 0) {
        const auto& records = view.records();
        // A table row absent from the view's records is treated as hidden by the filter. Its index
        // in that list, place, is then compared with each group's record range.
        const auto at = std::find(records.begin(), records.end(), static_cast<std::uint32_t>(tableRow));
        if (at == records.end()) {
            m_pane->setNote(QStringLiteral("The record %1, %2, %3 is hidden by the grid's filter; the filter is left as "
                                           "it is.")
                                .arg(cp1252::toUnicode(m_table.displayTextAt(tableRow, fiGlobal_ID)),
                                     cp1252::toUnicode(m_table.displayTextAt(tableRow, fiField_Pt_Name)),
                                     cp1252::toUnicode(m_table.displayTextAt(tableRow, fiGW_Meas_Date))));
            return;
        }
        // Open the groups the record lies in, outermost first.
        const int place = static_cast<int>(at - records.begin());
        // Each collapsed group whose range [firstRecord, firstRecord + recordCount) holds place is
        // expanded. For example, place 7 lies in a group starting at 5 with 4 records (5 to 8),
        // but not in a group starting at 9.
        model.changeView([&] {
            const auto& groups = view.groups();
            for (int g = 0; g < static_cast<int>(groups.size()); ++g)
                if (!groups[static_cast<size_t>(g)].expanded && place >= groups[static_cast<size_t>(g)].firstRecord &&
                    place < groups[static_cast<size_t>(g)].firstRecord + groups[static_cast<size_t>(g)].recordCount)
                    view.setExpanded(g, true);
        });
        // If the record still has no row after the groups are opened, the current cell is left as
        // it was.
        row = model.rowOfTableRow(tableRow);
        if (row < 0)
            return;
    }
    m_pane->setNote({});
    TWellGridView* grid = m_grid.cxGrid1DBTableView1;
    // A field without a grid column, or one whose column is hidden, falls back to the column shown
    // leftmost. std::max turns a -1 from logicalIndex into column 0.
    int column = TWellGridModel::columnOfField(field);
    if (column < 0 || grid->horizontalHeader()->isSectionHidden(column))
        column = std::max(0, grid->horizontalHeader()->logicalIndex(0));
    // Setting the current index, scrolling to it and then focusing the grid puts the cell in view
    // and ready for the keyboard.
    const QModelIndex index = model.index(row, column);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
    grid->setFocus(Qt::OtherFocusReason);
}

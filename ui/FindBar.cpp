/*
 * Drives the grid's find and replace bar. Its inputs feed updateQuery, which hands a query to the
 * text finder, resets the place and the count, and installs a per-cell highlight test in the grid
 * model. A single-shot timer then counts the matches; edits and model changes restart it. find
 * asks the finder for the next match from the grid's current cell and moves the grid there. The
 * replace paths write through replaceInRecords, update the pick lists and send refusals to the
 * report bar, while m_total and m_ordinal feed the count label.
 */
#include "ui/FindBar.h"

#include "gridview/GridRowView.h"
#include "records/Cp1252.h"
#include "records/VantrelDataModule.h"
#include "ui/OpenReport.h"
#include "ui/StepPickValues.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"
#include "ui/zrUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Each restart of the single-shot timer pushes the count back by this many milliseconds, so typing
// triggers one count after a pause.
constexpr int kRecountDelayMs = 150;

QAction* makeAction(QObject* owner, const char* name, const QString& text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    // Window context lets the keys work anywhere in the window, even while the bar is hidden.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}
} // namespace

TFindBar::TFindBar(TVantrelDM& dm, TWellGrid& grid, TOpenReportBar& report, QWidget* parent)
    : QFrame(parent)
    , m_dm(dm)
    , m_grid(grid)
    , m_report(report)
    , m_finder(dm.kbmVANTREL, grid.rowView())
    , m_text(new QLineEdit(this))
    , m_matchCase(new QCheckBox(QStringLiteral("Match case"), this))
    , m_wholeCell(new QCheckBox(QStringLiteral("Whole cell"), this))
    , m_column(new QComboBox(this))
    , m_count(new QLabel(this))
    , m_replaceRow(new QWidget(this))
    , m_replace(new QLineEdit(m_replaceRow))
    , m_replaceOne(new QPushButton(QStringLiteral("Replace"), m_replaceRow))
    , m_replaceAll(new QPushButton(QStringLiteral("Replace all"), m_replaceRow))
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameShape(QFrame::StyledPanel);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setPlaceholderText(QStringLiteral("Find"));
    m_text->setClearButtonEnabled(true);
    m_replace->setObjectName(QStringLiteral("ReplaceText"));
    m_replace->setPlaceholderText(QStringLiteral("Replace with"));
    m_count->setObjectName(QStringLiteral("FindCount"));
    // Data -1 stands for every column; updateQuery treats any negative field as all visible
    // columns.
    m_column->addItem(QStringLiteral("All columns"), -1);
    // The column list is filled once, from the layout the grid has when the bar is built.
    for (const TGridColumn& c : grid.columnLayout().columns())
        m_column->addItem(cp1252::toUnicode(c.alternateCaption), c.field);

    auto* previous = new QToolButton(this);
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(QStringLiteral("Find previous (Shift+F3)"));
    auto* next = new QToolButton(this);
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QStringLiteral("Find next (F3)"));
    auto* close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close (Esc)"));

    auto* findRow = new QHBoxLayout;
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(new QLabel(QStringLiteral("Find:"), this));
    findRow->addWidget(m_text, 1);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(m_count);
    findRow->addWidget(m_matchCase);
    findRow->addWidget(m_wholeCell);
    findRow->addWidget(m_column);
    findRow->addWidget(close);
    auto* replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->addWidget(new QLabel(QStringLiteral("Replace:"), m_replaceRow));
    replaceRow->addWidget(m_replace, 1);
    replaceRow->addWidget(m_replaceOne);
    replaceRow->addWidget(m_replaceAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(findRow);
    layout->addWidget(m_replaceRow);

    FindAction = makeAction(this, "FindAction", QStringLiteral("Find"), {QKeySequence(Qt::CTRL | Qt::Key_F)});
    ReplaceAction = makeAction(this, "ReplaceAction", QStringLiteral("Replace"), {QKeySequence(Qt::CTRL | Qt::Key_H)});
    FindNextAction = makeAction(this, "FindNextAction", QStringLiteral("Find next"), {QKeySequence(Qt::Key_F3)});
    FindPreviousAction =
        makeAction(this, "FindPreviousAction", QStringLiteral("Find previous"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    connect(FindAction, &QAction::triggered, this, &TFindBar::openFind);
    connect(ReplaceAction, &QAction::triggered, this, &TFindBar::openReplace);
    connect(FindNextAction, &QAction::triggered, this, &TFindBar::findNext);
    connect(FindPreviousAction, &QAction::triggered, this, &TFindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &TFindBar::findNext);
    connect(previous, &QToolButton::clicked, this, &TFindBar::findPrevious);
    connect(close, &QToolButton::clicked, this, &TFindBar::closeBar);
    connect(m_text, &QLineEdit::returnPressed, this, &TFindBar::findNext);
    connect(m_replace, &QLineEdit::returnPressed, this, &TFindBar::replaceCurrent);
    connect(m_replaceOne, &QPushButton::clicked, this, &TFindBar::replaceCurrent);
    connect(m_replaceAll, &QPushButton::clicked, this, &TFindBar::replaceAll);
    connect(m_text, &QLineEdit::textChanged, this, &TFindBar::updateQuery);
    connect(m_matchCase, &QCheckBox::toggled, this, &TFindBar::updateQuery);
    connect(m_wholeCell, &QCheckBox::toggled, this, &TFindBar::updateQuery);
    connect(m_column, &QComboBox::currentIndexChanged, this, &TFindBar::updateQuery);

    // Counting every match waits for a pause in the typing, and runs again
    // when the records or the view change.
    m_recount.setSingleShot(true);
    m_recount.setInterval(kRecountDelayMs);
    connect(&m_recount, &QTimer::timeout, this, &TFindBar::recount);
    QAbstractItemModel* model = grid.model();
    // A hidden bar ignores model changes; the count is rebuilt when the bar opens, through
    // updateQuery.
    const auto later = [this] {
        if (isVisible())
            m_recount.start();
    };
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &QAbstractItemModel::layoutChanged, this, later);
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    // Changes reported for Qt::BackgroundRole do not restart the count; an empty role list, which
    // Qt uses to mean all roles, does.
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
        if (isVisible() && !roles.contains(Qt::BackgroundRole))
            m_recount.start();
    });
    hide();
}

void TFindBar::openFind()
{
    const bool wasOpen = isVisible();
    // show() comes before updateQuery because updateQuery installs the highlight only while the
    // bar is visible.
    show();
    m_replaceRow->hide();
    m_text->setFocus();
    m_text->selectAll();
    // An open bar keeps its place among the matches ("2 of 13").
    if (!wasOpen)
        updateQuery();
}

void TFindBar::openReplace()
{
    const bool wasOpen = isVisible();
    show();
    m_replaceRow->show();
    // With something to find already, the replacement is what comes next.
    QLineEdit* next = m_text->text().isEmpty() ? m_text : m_replace;
    next->setFocus();
    next->selectAll();
    if (!wasOpen)
        updateQuery();
}

void TFindBar::closeBar()
{
    hide();
    // Closing keeps the query, but the highlight is cleared and focus goes back to the grid view.
    m_grid.model()->setHighlight({});
    m_grid.cxGrid1DBTableView1->setFocus();
}

void TFindBar::keyPressEvent(QKeyEvent* event)
{
    // An Escape that reaches the frame closes the bar; any other key gets QFrame's handling.
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TFindBar::updateQuery()
{
    TFindQuery query;
    // The finder works on CP1252 bytes, so the typed text is converted first.
    query.text = cp1252::fromUnicode(m_text->text());
    query.matchCase = m_matchCase->isChecked();
    query.wholeCell = m_wholeCell->isChecked();
    const int field = m_column->currentData().toInt();
    // With one chosen column only that field is searched; otherwise the fields are the layout's
    // visible columns, in visible order.
    if (field >= 0) {
        query.fields = {field};
    } else {
        const TColumnLayout& layout = m_grid.columnLayout();
        for (int v = 0; v < layout.visibleCount(); ++v)
            query.fields.push_back(layout.visibleColumn(v).field);
    }
    m_finder.setQuery(std::move(query));
    // A new query forgets the last match and the count; -1 leaves the label empty until the count
    // runs.
    m_ordinal = 0;
    m_total = -1;
    if (isVisible() && m_finder.active())
        m_grid.model()->setHighlight([this](int tableRow, int f) {
            const auto& fields = m_finder.query().fields;
            return std::find(fields.begin(), fields.end(), f) != fields.end() && m_finder.matches(tableRow, f);
        });
    else
        m_grid.model()->setHighlight({});
    // Counting is left to the timer, while the label is refreshed now to clear the old count.
    m_recount.start();
    showCount();
}

void TFindBar::recount()
{
    // Without an active query the count stays -1, so the label stays empty.
    m_total = m_finder.active() ? m_finder.count() : -1;
    showCount();
}

QString TFindBar::countText() const
{
    return m_count->text();
}

void TFindBar::showCount()
{
    // The checks run in this order: no query or no count gives an empty label, and zero gives No
    // matches. A found match gives its place, as 2 of 13; otherwise the label shows the total, as
    // 13 matches or 1 match.
    if (!m_finder.active())
        m_count->clear();
    else if (m_total == 0)
        m_count->setText(QStringLiteral("No matches"));
    else if (m_total < 0)
        m_count->clear();
    else if (m_ordinal > 0)
        m_count->setText(QStringLiteral("%1 of %2").arg(groupedCount(m_ordinal), groupedCount(m_total)));
    else
        m_count->setText(m_total == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(groupedCount(m_total)));
}

QString TFindBar::refusedField(const QString& named) const
{
    // A rule over the whole record names no field: the one column replaced in tells where.
    const auto& fields = m_finder.query().fields;
    // A named field, or a query over several fields, keeps the name as given; with a single field,
    // say 5, and no name, the result is field 5's name in kWellFields.
    if (!named.isEmpty() || fields.size() != 1)
        return named;
    return QString::fromLatin1(kWellFields[static_cast<std::size_t>(fields.front())].name);
}

TFindMatch TFindBar::currentPlace() const
{
    // Maps the current cell's view row to its table row, then finds that row's position in the row
    // view's records by a linear search. An invalid cell, a row without a table row, or a record
    // outside the view gives an empty TFindMatch.
    const QModelIndex current = m_grid.cxGrid1DBTableView1->currentIndex();
    if (!current.isValid())
        return {};
    const int tableRow = m_grid.model()->tableRowOf(current.row());
    if (tableRow < 0)
        return {};
    const auto& records = m_grid.rowView().records();
    const auto it = std::find(records.begin(), records.end(), static_cast<std::uint32_t>(tableRow));
    if (it == records.end())
        return {};
    return {static_cast<int>(it - records.begin()), TWellGridModel::fieldOfColumn(current.column())};
}

void TFindBar::find(bool backwards)
{
    // Finding while the bar is hidden opens it, which builds the query; with nothing to find, it
    // stops there.
    if (!isVisible()) {
        openFind();
        if (!m_finder.active())
            return;
    }
    if (!m_finder.active())
        return;
    // A record being typed is stored first, so the view holds what is found.
    if (!m_grid.postPending())
        return;
    // The search starts from the current cell and runs forwards or backwards in the view's order.
    const std::optional<TFindMatch> match = m_finder.next(currentPlace(), backwards);
    // If the count has not run yet, it runs now and the pending timer is stopped, so the label can
    // show the place out of the total at once.
    if (m_total < 0) {
        m_recount.stop();
        m_total = m_finder.count();
    }
    // With no match the place is dropped, and the label falls back to the total or No matches.
    if (!match) {
        m_ordinal = 0;
        showCount();
        return;
    }
    m_ordinal = m_finder.ordinal(*match);
    m_grid.showRecord(static_cast<int>(m_grid.rowView().records()[static_cast<std::size_t>(match->position)]),
                      match->field);
    showCount();
}

void TFindBar::findNext()
{
    find(false);
}

void TFindBar::findPrevious()
{
    find(true);
}

void TFindBar::replaceCurrent()
{
    if (!m_finder.active() || !m_grid.postPending())
        return;
    const TFindMatch at = currentPlace();
    // Replace acts only when the current cell is itself a match in a searched field; otherwise
    // this call is just Find next.
    if (at.position >= 0) {
        const int tableRow = static_cast<int>(m_grid.rowView().records()[static_cast<std::size_t>(at.position)]);
        const auto& fields = m_finder.query().fields;
        if (std::find(fields.begin(), fields.end(), at.field) != fields.end() && m_finder.matches(tableRow, at.field)) {
            const TReplaceResult result =
                replaceInRecords(m_dm, m_finder, {tableRow}, cp1252::fromUnicode(m_replace->text()), at.field);
            if (result.records > 0) {
                // Only a replace that changed a record updates the pick lists and signals
                // documentChanged.
                confirmStepPickValues(m_dm.undoHistory, false, m_grid);
                emit documentChanged();
            }
            // A refusal is listed under the record's 1-based row number and its own field, or
            // under the replaced column when it names no field.
            if (result.refusedCount > 0)
                m_report.showRows(replaceLeftOutSummary(result.refusedCount),
                                  {{tableRow + 1, 0,
                                    result.refused.front().field.isEmpty()
                                        ? QString::fromLatin1(kWellFields[static_cast<std::size_t>(at.field)].name)
                                        : result.refused.front().field,
                                    result.refused.front().reason}},
                                  {}, TReportKind::Replace);
            // The count is marked stale, so the find that follows recounts before showing the
            // place.
            m_total = -1;
        }
    }
    findNext();
}

void TFindBar::replaceAll()
{
    if (!m_finder.active() || !m_grid.postPending())
        return;
    TWellGridView* view = m_grid.cxGrid1DBTableView1;
    std::vector<int> rows;
    const std::vector<int> selected = view->selectedTableRows();
    // A selection of two or more rows limits the replace to them; one selected row or none means
    // every record in the view.
    if (selected.size() > 1) {
        rows = selected;
    } else {
        rows.reserve(m_grid.rowView().records().size());
        for (std::uint32_t r : m_grid.rowView().records())
            rows.push_back(static_cast<int>(r));
    }
    const TReplaceResult result = replaceInRecords(m_dm, m_finder, rows, cp1252::fromUnicode(m_replace->text()));
    if (result.records > 0) {
        // The new values join the pick lists, as typed ones would.
        confirmStepPickValues(m_dm.undoHistory, false, m_grid);
        m_grid.showRecord(result.firstRow);
        emit documentChanged();
    }
    if (result.refusedCount > 0) {
        QList<TOpenReportRow> list;
        for (const TReplaceRefusal& r : result.refused)
            list.append({r.tableRow + 1, 0, refusedField(r.field), r.reason});
        // The report lists only result.refused; when more were refused, for example 250 with 100
        // listed, the note says the first 100 are shown.
        const QString note = result.refusedCount > int(result.refused.size())
                                 ? QStringLiteral("Listed below: the first %1.").arg(groupedCount(qint64(result.refused.size())))
                                 : QString();
        m_report.showRows(replaceLeftOutSummary(result.refusedCount), list, note, TReportKind::Replace);
    }
    // The place is dropped, and the count is rerun at once rather than through the timer.
    m_ordinal = 0;
    recount();
}

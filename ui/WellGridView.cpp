/*
 * A QTableView over TWellGridModel that turns clicks, keys and editor hints into edits, posts,
 * cancels and deletes of the well table, with a narrow vertical header drawing each row's state.
 * Editing starts in edit(), which puts the record into edit or insert state through the model
 * before any editor shows; leaving the pending row, Ctrl+Enter or a Tab past the row posts it.
 * Table errors pass through guarded() into error boxes, and while a post runs (m_posting) the
 * field a refusal names is held back and made current afterwards. Group rows are spanned only near
 * the visible rows, renewed after model changes on a zero-delay timer. Copy builds one
 * Windows-1252 buffer of captions and rows and converts it once.
 */
#include "ui/WellGridView.h"

#include "gridview/GridRowView.h"
#include "records/Cp1252.h"
#include "records/ErrorReporter.h"
#include "records/WellTable.h"
#include "ui/RowCellRange.h"
#include "ui/UserDialogs.h"
#include "ui/WellGridModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>
#include <algorithm>

namespace {
// Group rows are spanned around the rows on screen only (spans cost per
// span on every paint); this many rows on each side are ready before a
// scroll reaches them.
constexpr int kSpanMargin = 64;

// The text box of a cell editor: the editor itself or a combo box's.
QLineEdit* textBoxOf(QWidget* editor)
{
    // A combo box that is not editable has no line edit, so the caller gets null from lineEdit()
    // and treats it like any other editor.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit();
    return nullptr;
}

bool isEnter(const QKeyEvent* event)
{
    // Return is the main keyboard's key and Enter the keypad's; both count.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace

// ---------------------------------------------------------------- row indicator

TRowIndicator::TRowIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    // A click on the indicator selects nothing, and its sections are not shaded with the
    // selection: it shows only the marks from markOf.
    setSectionsClickable(false);
    setHighlightSections(false);
}

// The pending row wins over the current row: it gets the insert or edit mark by the table's state,
// while the current row gets the arrow unless it is the new item row. No model or a negative row
// gives no mark.
TRowIndicator::Mark TRowIndicator::markOf(int row) const
{
    if (!m_model || row < 0)
        return NoMark;
    const int pending = m_model->pendingRow();
    if (row == pending)
        return m_model->table().State() == TableState::Insert ? InsertMark : EditMark;
    // The view set this header with setVerticalHeader, so its parent widget is that view.
    const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
    if (view && view->currentIndex().isValid() && view->currentIndex().row() == row &&
        m_model->rowKind(row) != TWellGridModel::NewItemRow)
        return CurrentMark;
    return NoMark;
}

void TRowIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The section without a number; the mark is drawn on it.
    QStyleOptionHeader opt;
    // The header's own style option is filled and only its text cleared, so the section looks like
    // any other header section but without a row number.
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text.clear();
    // Save and restore keep whatever the style changes on the painter out of the mark drawn next.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    const Mark mark = markOf(logicalIndex);
    if (mark == NoMark)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    painter->setPen(QPen(ink, 1.2));
    painter->setBrush(ink);
    // Each mark fits in about nine pixels around the centre, inside the sixteen-pixel header width
    // the view sets.
    const QPointF c = QRectF(rect).center();
    switch (mark) {
    case CurrentMark: {
        QPainterPath arrow;
        // A closed triangle pointing right: its corners sit at (-2.5, -4), (+2.5, 0) and (-2.5,
        // +4) from the centre.
        arrow.moveTo(c.x() - 2.5, c.y() - 4);
        arrow.lineTo(c.x() + 2.5, c.y());
        arrow.lineTo(c.x() - 2.5, c.y() + 4);
        arrow.closeSubpath();
        painter->drawPath(arrow);
        break;
    }
    case EditMark: // a pencil
        // The pencil is drawn as lines only, so the brush is dropped.
        painter->setBrush(Qt::NoBrush);
        painter->drawLine(QPointF(c.x() - 3.5, c.y() + 3.5), QPointF(c.x() + 3, c.y() - 3));
        painter->drawLine(QPointF(c.x() - 2, c.y() + 4.5), QPointF(c.x() + 4.5, c.y() - 2));
        painter->drawLine(QPointF(c.x() - 4.5, c.y() + 4.5), QPointF(c.x() - 3.5, c.y() + 3.5));
        break;
    case InsertMark: // a star
        // Three eight-pixel lines turned by 0, 60 and 120 degrees make a six-pointed star; each
        // turn is saved and restored, so the rotations do not add up.
        for (int i = 0; i < 3; ++i) {
            painter->save();
            painter->translate(c);
            painter->rotate(60.0 * i);
            painter->drawLine(QPointF(0, -4), QPointF(0, 4));
            painter->restore();
        }
        break;
    case NoMark: break;
    }
    painter->restore();
}

// ---------------------------------------------------------------- view

TWellGridView::TWellGridView(QWidget* parent) : QTableView(parent), m_indicator(new TRowIndicator(this))
{
    // Whole rows are selected, with Shift and Ctrl extending the selection; selectedModelRows
    // relies on rows covered over every column.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    // A click on the current cell is timed here (m_clickEdit), so a key
    // typed before the editor opens still reaches that cell.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The indicator replaces the default row header, with fixed row heights of the font height
    // plus six pixels that the user cannot drag.
    setVerticalHeader(m_indicator);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(16);
    // One shot per click: the timer runs for the double-click interval, and a key, a second press
    // or a double click stops it.
    m_clickEdit.setSingleShot(true);
    connect(&m_clickEdit, &QTimer::timeout, this, [this] {
        // The editor opens only if the clicked cell is still current when the time is up;
        // AllEditTriggers is needed because a click on a selected cell is not among the view's
        // edit triggers.
        if (m_clickedCell.isValid() && m_clickedCell == currentIndex())
            edit(m_clickedCell, AllEditTriggers, nullptr);
    });
    // Ctrl+Enter posts the row, from an open editor too.
    auto* postAction = new QAction(this);
    postAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // With this context the shortcut also fires while focus sits in a cell editor, which is a
    // child of the view.
    postAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(postAction, &QAction::triggered, this, [this] { postRow(); });
    addAction(postAction);
}

void TWellGridView::setGridModel(TWellGridModel* model)
{
    m_model = model;
    // setModel makes a new selection model, so the connection to selectionModel() below must come
    // after it.
    setModel(model);
    m_indicator->setGridModel(model);
    connect(&model->table(), &TWellTable::focusFieldRequested, this, [this](int field) {
        // During a post the error box is still open inside guarded(); post() reads m_failedField
        // afterwards and moves the current cell itself.
        if (m_posting)
            m_failedField = field; // focused once the error box is answered
        else
            focusField(field);
    });
    // The indicator follows the current row and the pending state.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, m_indicator->viewport(),
            qOverload<>(&QWidget::update));
    connect(&model->table(), &TWellTable::stateChanged, m_indicator->viewport(), qOverload<>(&QWidget::update));
    // Each signal queues its own call on a zero-delay timer, so the spans are set once the view
    // has taken in the model's change and rowAt gives the new rows.
    const auto spans = [this] { QTimer::singleShot(0, this, &TWellGridView::updateSpans); };
    connect(model, &QAbstractItemModel::modelReset, this, spans);
    connect(model, &QAbstractItemModel::layoutChanged, this, spans);
    connect(model, &QAbstractItemModel::rowsInserted, this, spans);
    connect(model, &QAbstractItemModel::rowsRemoved, this, spans);
    connect(model, &QAbstractItemModel::dataChanged, this, spans);
    // A scroll changes which rows are on screen, so the spans follow directly.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TWellGridView::updateSpans);
    updateSpans();
}

void TWellGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A taller or shorter viewport shows other rows, whose group rows then need their spans.
    updateSpans();
}

void TWellGridView::updateSpans()
{
    if (!m_model)
        return;
    // All spans go first: after a reset, sort or scroll the old ones may sit on rows that are no
    // longer group rows or no longer near the screen.
    clearSpans();
    const int columns = m_model->columnCount();
    const int rows = m_model->rowCount();
    // The new item row keeps its cells (each takes its own editor); its
    // caption is painted across it (paintNewItemRow).
    if (m_model->view().groups().empty() || rows == 0)
        return;
    // rowAt gives -1 where no row lies, as below the last row; top then counts as row 0 and bottom
    // as the last row.
    const int top = rowAt(0);
    const int bottom = rowAt(viewport()->height() - 1);
    const int first = std::max(0, (top < 0 ? 0 : top) - kSpanMargin);
    // Example: 1000 rows with rows 500 to 530 on screen spans the group rows among 436 to 594.
    const int last = std::min(rows - 1, (bottom < 0 ? rows - 1 : bottom) + kSpanMargin);
    for (int r = first; r <= last; ++r)
        if (m_model->rowKind(r) == TWellGridModel::GroupRow)
            setSpan(r, 0, 1, columns);
}

// The first line holds the columns' alternate captions; each copied row follows after a CRLF, so
// the text ends without a line break. Group and new item rows are skipped.
QString TWellGridView::selectionText() const
{
    if (!m_model)
        return {};
    // Cells stretched within one row are copied alone, as they would be pasted.
    const std::optional<TRowCellRange::Range> range = TRowCellRange::selected(*this);
    const QHeaderView* header = horizontalHeader();
    std::vector<int> columns; // logical, in visual order
    if (range) {
        // A stretch of cells within one row gives only those columns and only that row.
        columns = range->columns;
    } else {
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!header->isSectionHidden(logical))
                columns.push_back(logical);
        }
    }
    QByteArray text; // Windows-1252, as the table holds it
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += '\t';
        // The caption is made single-byte so it joins the buffer of table bytes; a character
        // Latin-1 lacks becomes '?'.
        text += m_model->headerData(columns[i], Qt::Horizontal, TWellGridModel::AlternateCaptionRole).toString().toLatin1();
    }
    const std::vector<int> rows = range ? std::vector<int>{range->modelRow} : selectedModelRows();
    // About a line's worth per row, so the buffer grows a few times only.
    text.reserve(text.size() + static_cast<qsizetype>(rows.size()) * 64);
    // Records sixteen rows ahead of the one being written are prefetched from the table, so
    // reading them later waits less.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows in view order lie far apart in the table: ask for them early.
        if (i + kAhead < rows.size()) {
            const int ahead = m_model->tableRowOf(rows[i + kAhead]);
            if (ahead >= 0)
                m_model->table().prefetchRecord(ahead);
        }
        const int r = rows[i];
        const auto kind = m_model->rowKind(r);
        if (kind != TWellGridModel::RecordRow && kind != TWellGridModel::InsertingRow)
            continue;
        text += "\r\n";
        m_model->appendRowText(text, r, columns);
    }
    // The whole buffer is decoded in one call, not cell by cell.
    return cp1252::toUnicode(text);
}

void TWellGridView::copySelection()
{
    QApplication::clipboard()->setText(selectionText());
}

// Gives the model rows selected over every column, ascending, or the current row when none is;
// empty only when there is no current index.
std::vector<int> TWellGridView::selectedModelRows() const
{
    std::vector<int> rows;
    if (!m_model)
        return rows;
    const int rowCount = m_model->rowCount();
    const int lastColumn = m_model->columnCount() - 1;
    // Per row: 0 not looked at, 1 selected whole, 2 not.
    std::vector<std::uint8_t> state(static_cast<size_t>(rowCount), 0);
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        // A range from the first to the last column covers its rows whole without asking the
        // selection model.
        const bool wholeRows = range.left() == 0 && range.right() == lastColumn;
        // Ranges are clamped to the model's rows.
        for (int r = std::max(0, range.top()); r <= std::min(range.bottom(), rowCount - 1); ++r) {
            std::uint8_t& s = state[static_cast<size_t>(r)];
            if (s == 1)
                continue;
            // Rows covered by several ranges of a few columns each.
            s = wholeRows || selectionModel()->isRowSelected(r) ? 1 : 2;
        }
    }
    for (int r = 0; r < rowCount; ++r)
        if (state[static_cast<size_t>(r)] == 1)
            rows.push_back(r);
    if (rows.empty() && currentIndex().isValid())
        rows.push_back(currentIndex().row());
    return rows;
}

std::vector<int> TWellGridView::selectedTableRows() const
{
    return tableRowsOf(selectedModelRows());
}

// Group, new item and inserting rows have no table row and are dropped; the order of the model
// rows is kept.
std::vector<int> TWellGridView::tableRowsOf(const std::vector<int>& modelRows) const
{
    std::vector<int> rows;
    if (!m_model)
        return rows;
    for (int r : modelRows) {
        const int tableRow = m_model->tableRowOf(r);
        if (tableRow >= 0)
            rows.push_back(tableRow);
    }
    return rows;
}

void TWellGridView::deleteSelection()
{
    if (!m_model)
        return;
    TWellTable& table = m_model->table();
    // A record being inserted is only dropped.
    if (table.State() == TableState::Insert && currentIndex().row() == m_model->insertingRow()) {
        table.Cancel();
        return;
    }
    const std::vector<int> viewRows = selectedModelRows(); // ascending
    const std::vector<int> rows = tableRowsOf(viewRows);
    // A selection of only group or new item rows deletes nothing.
    if (rows.empty())
        return;
    const QString question = rows.size() > 1 ? tr("Delete all selected records?") : tr("Delete record?");
    if (!m_dialogs->askOkCancel(this, question))
        return;
    // Taken before the delete, since the delete changes the model's rows.
    const int firstViewRow = viewRows.front();
    const int column = std::max(0, currentIndex().column());
    const bool deleted = guarded([&] {
        // A single record is made the table's current row and deleted; several go to DeleteRows in
        // one call.
        if (rows.size() == 1) {
            table.MoveTo(rows.front());
            table.Delete();
        } else {
            table.DeleteRows(rows);
        }
    });
    // The row that took the first deleted one's place in the view becomes
    // current, or the last row: the table's next record may be shown far
    // away when the view is sorted or grouped.
    const int row = std::min(firstViewRow, m_model->rowCount() - 1);
    if (deleted && row >= 0) {
        const auto kind = m_model->rowKind(row);
        // When the row landed on is the new item row or an inserting row, the current index stays
        // where the view left it.
        if (kind == TWellGridModel::RecordRow || kind == TWellGridModel::GroupRow) {
            setCurrentIndex(m_model->index(row, column));
            scrollTo(currentIndex());
        }
    }
}

// The change runs through runGuarded with an ErrorReporter that shows any message in an error box
// over this view; callers here read its result as whether the change went through.
template <typename Change>
bool TWellGridView::guarded(Change&& change)
{
    return runGuarded(ErrorReporter([this](const QString& message) { m_dialogs->showError(this, message); }),
                      std::forward<Change>(change));
}

bool TWellGridView::postPending()
{
    return post(false);
}

bool TWellGridView::leavePending()
{
    // The same as postPending except that CheckBrowseMode is called instead of Post;
    // currentChanged uses it when focus leaves the pending row.
    return post(true);
}

bool TWellGridView::postRow()
{
    // An open editor's value is written into the record first, so the post includes what was just
    // typed.
    commitOpenEditor();
    return postPending();
}

bool TWellGridView::post(bool onlyChanged)
{
    // With no model or nothing pending, there is nothing to post and the caller may go on.
    if (!m_model)
        return true;
    TWellTable& table = m_model->table();
    if (!table.IsPending())
        return true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // While set, focusFieldRequested only records the field, and currentChanged does not start a
    // second post when the error handling moves the current cell.
    m_posting = true;
    m_failedField = -1;
    const bool ok = guarded([&] {
        if (onlyChanged)
            table.CheckBrowseMode();
        else
            table.Post();
    });
    m_posting = false;
    if (!ok) {
        // The row stays pending and current until corrected or cancelled,
        // with the field the refusal named as the current cell.
        const int field = m_failedField;
        m_failedField = -1;
        // Example: a refusal naming field 3 makes columnOfField(3) current; with no field named,
        // the column the user was in stays.
        const int target = field >= 0 ? TWellGridModel::columnOfField(field) : column;
        // Deferred until the error box is closed and the current event is done; the pending row is
        // looked up again because the record may have been cancelled meanwhile.
        QTimer::singleShot(0, this, [this, target] {
            const int pending = m_model->pendingRow();
            if (pending < 0)
                return;
            setCurrentIndex(m_model->index(pending, target));
            scrollTo(currentIndex());
            setFocus();
        });
        return false;
    }
    // After a post the record's model row may move under a sort or grouping, so the view follows
    // it by the table's current row.
    if (table.Active() && table.CurrentRow() >= 0) {
        const int posted = m_model->rowOfTableRow(table.CurrentRow());
        if (posted >= 0)
            scrollTo(m_model->index(posted, column));
    }
    return true;
}

void TWellGridView::focusField(int field)
{
    // With no pending record nothing moves.
    const int row = m_model->pendingRow();
    if (row >= 0)
        setCurrentIndex(m_model->index(row, TWellGridModel::columnOfField(field)));
}

void TWellGridView::commitOpenEditor()
{
    // Only an editor open on the current cell is handled; outside the editing state there is
    // nothing to commit.
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TWellGridView::discardOpenEditor()
{
    if (state() != EditingState)
        return;
    // RevertModelCache closes the editor without writing its value into the model.
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TWellGridView::toggleGroup(int row)
{
    if (!m_model)
        return;
    // Rows that are not group rows do nothing.
    const int group = m_model->groupOf(row);
    if (group < 0)
        return;
    TGridRowView& view = m_model->view();
    const bool open = !view.groups()[static_cast<size_t>(group)].expanded;
    // The key is copied before the change: the reset renumbers rows and may rebuild the groups,
    // and the key finds the same group again afterwards.
    const QByteArray key = view.groups()[static_cast<size_t>(group)].key;
    m_model->changeView([&] { view.setExpanded(group, open); });
    // Keep the group row current after the model's reset.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const int g = m_model->groupOf(r);
        if (g >= 0 && view.groups()[static_cast<size_t>(g)].key == key) {
            setCurrentIndex(m_model->index(r, 0));
            break;
        }
    }
}

void TWellGridView::keyPressEvent(QKeyEvent* event)
{
    // A key cancels a pending click-to-edit, so the key itself decides whether an editor opens.
    m_clickEdit.stop();
    // Copy and paste are taken here only outside an editor, so an open editor keeps its own copy
    // and paste.
    if (event->matches(QKeySequence::Copy) && state() != EditingState) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::Paste) && state() != EditingState) {
        emit pasteRequested();
        return;
    }
    if (m_model && state() != EditingState) {
        const QModelIndex cur = currentIndex();
        // The keypad modifier is masked, so keypad Delete and Enter count like the main keys.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_Delete && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            deleteSelection();
            return;
        }
        if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            emit insertRequested();
            return;
        }
        // Escape cancels the pending record, or the editing of it, through guarded so a refusal
        // shows a box.
        if (event->key() == Qt::Key_Escape && m_model->table().IsPending()) {
            guarded([&] { m_model->table().Cancel(); });
            return;
        }
        // On a group row Right or Plus opens a closed group, Left or Minus closes an open one, and
        // Enter toggles either way; other keys fall through to the normal handling.
        if (cur.isValid() && m_model->rowKind(cur.row()) == TWellGridModel::GroupRow) {
            const bool open = m_model->view().groups()[static_cast<size_t>(m_model->groupOf(cur.row()))].expanded;
            if ((event->key() == Qt::Key_Right || event->key() == Qt::Key_Plus) && !open) {
                toggleGroup(cur.row());
                return;
            }
            if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Minus) && open) {
                toggleGroup(cur.row());
                return;
            }
            if (isEnter(event)) {
                toggleGroup(cur.row());
                return;
            }
        }
        // Enter opens the current cell's editor, its text kept.
        if (isEnter(event) && mods == Qt::NoModifier && cur.isValid()) {
            // EditKeyPressed makes edit() keep the cell's text with the cursor at its end.
            edit(cur, EditKeyPressed, event);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TWellGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves within one row post nothing, nor do moves made while a post is running or with no
    // previous cell.
    if (!m_model || m_posting || !previous.isValid() || current.row() == previous.row())
        return;
    // Leaving the pending record's row posts it.
    if (m_model->table().IsPending() && previous.row() == m_model->pendingRow() &&
        (!current.isValid() || current.row() != m_model->pendingRow())) {
        // Persistent because a post may sort or regroup the model, moving the row the user was
        // going to; after a successful post that row is made current again if it still exists. A
        // failed post puts the current cell back on the pending row through post()'s timer.
        const QPersistentModelIndex target = current;
        if (leavePending() && target.isValid() && currentIndex() != target)
            setCurrentIndex(target);
    }
}

bool TWellGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Group rows never get an editor; a double click opens or closes them instead.
    if (m_model && index.isValid() && m_model->rowKind(index.row()) == TWellGridModel::GroupRow) {
        if (trigger == DoubleClicked)
            toggleGroup(index.row());
        return false;
    }
    // Everything else, such as a cell that is not editable, a trigger not enabled or an editor
    // already open, goes to Qt's own handling.
    const bool opens = m_model && index.isValid() && state() != EditingState && !indexWidget(index) &&
                       (index.flags() & Qt::ItemIsEditable) &&
                       (trigger == AllEditTriggers || (editTriggers() & trigger));
    if (!opens)
        return QTableView::edit(index, trigger, event);
    m_clickEdit.stop();
    // The record enters edit (or insert) state before its editor shows, so
    // an unconfirmed value already counts as a change of the document.
    const QPersistentModelIndex target = index;
    // beginEditAt shows its own error box and returns false when the table refuses; the target is
    // persistent because starting an insert can change the rows, and a row that is gone ends the
    // edit.
    if (!m_model->beginEditAt(index.row()) || !target.isValid())
        return false;
    // The editor opens without the key; the key then replaces its text.
    if (!QTableView::edit(target, AllEditTriggers, nullptr))
        return false;
    QWidget* editor = indexWidget(target);
    if (QLineEdit* line = textBoxOf(editor)) {
        // Example: typing 7 on a cell showing 12 gives 7, while Enter or a double click leaves 12
        // with the cursor after the 2.
        if (trigger == AnyKeyPressed) {
            line->selectAll();
            if (event && event->type() == QEvent::KeyPress)
                QApplication::sendEvent(line, event);
        } else {
            line->deselect();
            line->end(false);
        }
    } else if (editor && trigger == AnyKeyPressed && event) {
        QApplication::sendEvent(editor, event);
    }
    emit editingStarted();
    return true;
}

void TWellGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in an editor moves on to the next cell without opening its editor:
    // what is typed there then replaces its text.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QModelIndex next =
            moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        // At the grid's first or last cell moveCursor gives the current cell back, and nothing
        // moves.
        if (next.isValid() && next != currentIndex())
            setCurrentIndex(next);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void TWellGridView::mousePressEvent(QMouseEvent* event)
{
    m_clickEdit.stop();
    const QModelIndex at = indexAt(event->position().toPoint());
    // Decided before the base class moves the current cell: only a plain left press on the cell
    // that was already current, outside an editor, may start click-to-edit.
    m_pressedCurrent = at.isValid() && at == currentIndex() && event->button() == Qt::LeftButton &&
                       event->modifiers() == Qt::NoModifier && state() != EditingState;
    QTableView::mousePressEvent(event);
}

void TWellGridView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool again = m_pressedCurrent && at.isValid() && at == currentIndex();
    m_pressedCurrent = false;
    QTableView::mouseReleaseEvent(event);
    if (again && state() != EditingState && m_model && m_model->rowKind(at.row()) != TWellGridModel::GroupRow) {
        m_clickedCell = at;
        // A second click within the double-click interval arrives as a double click and stops the
        // timer, so a double click never opens the editor twice.
        m_clickEdit.start(QApplication::doubleClickInterval());
    }
}

void TWellGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_clickEdit.stop();
    QTableView::mouseDoubleClickEvent(event);
}

QModelIndex TWellGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Tab after the last cell goes on to the first cell of the next row, in
    // the columns' visual order; Shift+Tab goes back the same way.
    if (m_model && (cursorAction == MoveNext || cursorAction == MovePrevious)) {
        const QModelIndex cur = currentIndex();
        const QHeaderView* header = horizontalHeader();
        if (cur.isValid()) {
            int visual = header->visualIndex(cur.column());
            int row = cur.row();
            const int step = cursorAction == MoveNext ? 1 : -1;
            // The guard bounds the walk to two passes over the columns plus two steps, so a header
            // with every column hidden ends on the current cell instead of looping.
            for (int guard = 0; guard < header->count() * 2 + 2; ++guard) {
                visual += step;
                if (visual >= header->count()) {
                    visual = 0;
                    ++row;
                } else if (visual < 0) {
                    visual = header->count() - 1;
                    --row;
                }
                // Example with ten visible columns: MoveNext from visual column 9 of row 4 lands
                // on visual column 0 of row 5; past the first or last row the current cell stays.
                if (row < 0 || row >= m_model->rowCount())
                    return cur;
                const int logical = header->logicalIndex(visual);
                if (!header->isSectionHidden(logical))
                    return m_model->index(row, logical);
            }
            return cur;
        }
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void TWellGridView::paintEvent(QPaintEvent* event)
{
    // The overlays are painted over the base class's cells, in this order: the new item caption,
    // the current cell frame, then the empty-grid text.
    QTableView::paintEvent(event);
    if (!m_model)
        return;
    QPainter p(viewport());
    paintNewItemRow(p);
    paintCurrentCell(p);
    const int rows = m_model->rowCount();
    const bool onlyNewItemRow = rows == 1 && m_model->rowKind(0) == TWellGridModel::NewItemRow;
    if (rows != 0 && !onlyNewItemRow)
        return;
    p.setPen(palette().color(QPalette::PlaceholderText));
    QRect area = viewport()->rect();
    // With only the new item row, the text sits below it and not over its caption.
    if (onlyNewItemRow)
        area.setTop(rowViewportPosition(0) + rowHeight(0));
    // The text is centred in a band at most three lines high at the top of the free area.
    area.setHeight(std::min(area.height(), 3 * fontMetrics().height()));
    p.drawText(area, Qt::AlignCenter, tr(kNoDataText));
}

void TWellGridView::paintNewItemRow(QPainter& p)
{
    // "Click here to add a new row" reads across the row from its first
    // visible column, wherever the columns were dragged.
    if (m_model->rowCount() == 0 || m_model->rowKind(0) != TWellGridModel::NewItemRow)
        return;
    const int top = rowViewportPosition(0);
    // The row scrolled above the viewport needs no caption.
    if (top + rowHeight(0) < 0)
        return;
    const QModelIndex cur = currentIndex();
    const bool current = cur.isValid() && cur.row() == 0;
    // The caption band spans the whole viewport width, one pixel short in height so the grid line
    // under the row stays visible.
    const QRect row(0, top, viewport()->width(), rowHeight(0) - 1);
    p.save();
    // The fill covers the row's separate cells so one caption reads across them; it is shaded only
    // when the row is current and the view has focus.
    p.fillRect(row, palette().color(current && hasFocus() ? QPalette::AlternateBase : QPalette::Base));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawText(row.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(TWellGridModel::kNewItemText));
    p.restore();
}

void TWellGridView::paintCurrentCell(QPainter& p)
{
    // The current cell is framed inside its highlighted row.
    const QModelIndex cur = currentIndex();
    // No frame is drawn over an open editor, a group row or the new item row.
    if (!cur.isValid() || indexWidget(cur) || m_model->rowKind(cur.row()) == TWellGridModel::GroupRow ||
        m_model->rowKind(cur.row()) == TWellGridModel::NewItemRow)
        return;
    const QRect cell = visualRect(cur);
    if (!cell.isValid() || !viewport()->rect().intersects(cell))
        return;
    const bool selected = selectionModel()->isSelected(cur);
    p.save();
    // The pen takes the highlighted text colour on a selected cell, so the frame stays visible
    // against the highlight.
    p.setPen(QPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Highlight), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by one pixel, and by two on the right and bottom because a one-pixel pen draws one
    // pixel past the rectangle there, so the frame stays inside the cell.
    p.drawRect(cell.adjusted(1, 1, -2, -2));
    p.restore();
}

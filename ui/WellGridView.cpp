#include "ui/WellGridView.h"

#include "records/GridRowView.h"
#include "records/WellTable.h"
#include "ui/ErrorGuard.h"
#include "ui/WellGridModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace {
// Group rows are spanned around the rows on screen only (spans cost per
// span on every paint); this many rows on each side are ready before a
// scroll reaches them.
constexpr int kSpanMargin = 64;
} // namespace

TWellGridView::TWellGridView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    m_confirm = [this](const QString& question) {
        return QMessageBox::question(this, QApplication::applicationName(), question,
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
    };
}

void TWellGridView::setGridModel(TWellGridModel* model)
{
    m_model = model;
    setModel(model);
    const auto spans = [this] { QTimer::singleShot(0, this, &TWellGridView::updateSpans); };
    connect(model, &QAbstractItemModel::modelReset, this, spans);
    connect(model, &QAbstractItemModel::layoutChanged, this, spans);
    connect(model, &QAbstractItemModel::rowsInserted, this, spans);
    connect(model, &QAbstractItemModel::rowsRemoved, this, spans);
    connect(model, &QAbstractItemModel::dataChanged, this, spans);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TWellGridView::updateSpans);
    updateSpans();
}

void TWellGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateSpans();
}

void TWellGridView::updateSpans()
{
    if (!m_model)
        return;
    clearSpans();
    const int columns = m_model->columnCount();
    const int rows = m_model->rowCount();
    if (m_model->newItemRowVisible() && rows > 0 && m_model->rowKind(0) == TWellGridModel::NewItemRow)
        setSpan(0, 0, 1, columns);
    if (m_model->view().groups().empty() || rows == 0)
        return;
    const int top = rowAt(0);
    const int bottom = rowAt(viewport()->height() - 1);
    const int first = std::max(0, (top < 0 ? 0 : top) - kSpanMargin);
    const int last = std::min(rows - 1, (bottom < 0 ? rows - 1 : bottom) + kSpanMargin);
    for (int r = first; r <= last; ++r)
        if (m_model->rowKind(r) == TWellGridModel::GroupRow)
            setSpan(r, 0, 1, columns);
}

QString TWellGridView::selectionText() const
{
    if (!m_model)
        return {};
    const QHeaderView* header = horizontalHeader();
    std::vector<int> columns; // logical, in visual order
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            columns.push_back(logical);
    }
    QStringList lines;
    QStringList captions;
    for (int c : columns)
        captions << m_model->headerData(c, Qt::Horizontal, TWellGridModel::AlternateCaptionRole).toString();
    lines << captions.join(QLatin1Char('\t'));
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    if (rows.empty() && currentIndex().isValid())
        rows.push_back(currentIndex().row());
    std::sort(rows.begin(), rows.end());
    for (int r : rows) {
        const auto kind = m_model->rowKind(r);
        if (kind != TWellGridModel::RecordRow && kind != TWellGridModel::InsertingRow)
            continue;
        QStringList cells;
        for (int c : columns)
            cells << m_model->index(r, c).data(Qt::DisplayRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TWellGridView::copySelection()
{
    QApplication::clipboard()->setText(selectionText());
}

std::vector<int> TWellGridView::selectedTableRows() const
{
    std::vector<int> rows;
    if (!m_model)
        return rows;
    QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty() && currentIndex().isValid())
        selected << currentIndex();
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : selected) {
        const int tableRow = m_model->tableRowOf(i.row());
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
    const std::vector<int> rows = selectedTableRows();
    if (rows.empty())
        return;
    const QString question = rows.size() > 1 ? tr("Delete all selected records?") : tr("Delete record?");
    if (!m_confirm(question))
        return;
    runGuarded(this, [&] {
        if (rows.size() == 1) {
            table.MoveTo(rows.front());
            table.Delete();
        } else {
            table.DeleteRows(rows);
        }
    });
}

bool TWellGridView::postPending()
{
    if (!m_model)
        return true;
    TWellTable& table = m_model->table();
    if (!table.IsPending())
        return true;
    const int row = m_model->pendingRow();
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    m_posting = true;
    const bool ok = runGuarded(this, [&] { table.Post(); });
    m_posting = false;
    if (!ok) {
        // The row stays pending and current until corrected or cancelled.
        const int pending = m_model->pendingRow();
        if (pending >= 0)
            QTimer::singleShot(0, this, [this, pending, column] {
                setCurrentIndex(m_model->index(pending, column));
            });
        return false;
    }
    (void)row;
    const int posted = m_model->rowOfTableRow(table.CurrentRow());
    if (posted >= 0)
        scrollTo(m_model->index(posted, column));
    return true;
}

void TWellGridView::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TWellGridView::toggleGroup(int row)
{
    if (!m_model)
        return;
    const int group = m_model->groupOf(row);
    if (group < 0)
        return;
    TGridRowView& view = m_model->view();
    const bool open = !view.groups()[static_cast<size_t>(group)].expanded;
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
    if (event->matches(QKeySequence::Copy) && state() != EditingState) {
        copySelection();
        return;
    }
    if (m_model && state() != EditingState) {
        const QModelIndex cur = currentIndex();
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            deleteSelection();
            return;
        }
        if (event->key() == Qt::Key_Escape && m_model->table().IsPending()) {
            runGuarded(this, [&] { m_model->table().Cancel(); });
            return;
        }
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
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
                toggleGroup(cur.row());
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

void TWellGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_model || m_posting || !previous.isValid() || current.row() == previous.row())
        return;
    // Leaving the pending record's row posts it.
    if (m_model->table().IsPending() && previous.row() == m_model->pendingRow() &&
        (!current.isValid() || current.row() != m_model->pendingRow())) {
        const QPersistentModelIndex target = current;
        if (postPending() && target.isValid() && currentIndex() != target)
            setCurrentIndex(target);
    }
}

bool TWellGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_model && index.isValid() && m_model->rowKind(index.row()) == TWellGridModel::GroupRow) {
        if (trigger == DoubleClicked)
            toggleGroup(index.row());
        return false;
    }
    const bool started = QTableView::edit(index, trigger, event);
    if (started)
        emit editingStarted();
    return started;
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
            for (int guard = 0; guard < header->count() * 2 + 2; ++guard) {
                visual += step;
                if (visual >= header->count()) {
                    visual = 0;
                    ++row;
                } else if (visual < 0) {
                    visual = header->count() - 1;
                    --row;
                }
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
    QTableView::paintEvent(event);
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    const bool onlyNewItemRow = rows == 1 && m_model->rowKind(0) == TWellGridModel::NewItemRow;
    if (rows != 0 && !onlyNewItemRow)
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    QRect area = viewport()->rect();
    if (onlyNewItemRow)
        area.setTop(rowViewportPosition(0) + rowHeight(0));
    area.setHeight(std::min(area.height(), 3 * fontMetrics().height()));
    p.drawText(area, Qt::AlignCenter, tr(kNoDataText));
}

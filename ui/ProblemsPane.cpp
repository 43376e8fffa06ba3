/*
 * Lists the record checker's problems in a sortable dock. TProblemsModel holds only (table row,
 * check slot) pairs, which rebuild makes from each row's problem bitmask. All text, sort keys,
 * icons and tooltips are read from the checker and the table when asked for. TProblemsPane shows
 * the model through a QSortFilterProxyModel in a tree view. The checker's problemsChanged signal
 * schedules at most one rebuild until the event loop runs it. A click, or Enter on the current
 * line, maps the proxy index back to the model and emits the table row and the field.
 */
#include "ui/ProblemsPane.h"

#include "checks/RecordChecker.h"
#include "records/Cp1252.h"
#include "records/WellTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Enter on a problem goes to it, as a click does.
class TProblemsView : public QTreeView {
public:
    using QTreeView::QTreeView;
    // When no handler is set, Enter falls through to the normal tree-view handling.
    std::function<void(const QModelIndex&)> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid() && onEnter) {
            onEnter(currentIndex());
            return;
        }
        QTreeView::keyPressEvent(event);
    }
};
} // namespace

TProblemsModel::TProblemsModel(const TRecordChecker& checker, const TWellTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_checker(checker), m_table(table)
{
}

int TProblemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int TProblemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

int TProblemsModel::fieldOf(int row) const
{
    // The entry's slot indexes checkSlots(), and that slot names the field.
    return checkSlots()[static_cast<size_t>(m_entries[static_cast<size_t>(row)].slot)].field;
}

void TProblemsModel::rebuild()
{
    // The reset makes the proxy and the view drop every index they hold into the old entries.
    beginResetModel();
    m_entries.clear();
    // Only rows known to both the checker and the table are listed.
    const int n = std::min(m_checker.rowCount(), m_table.RecordCount());
    for (int row = 0; row < n; ++row) {
        const TProblemMask mask = m_checker.problemsAt(row);
        if (mask == 0)
            continue;
        // Each set bit s is one problem. For example, mask 0b101 gives slots 0 and 2. Entries
        // therefore run in row order, then slot order, which is the order shown before any header
        // is clicked.
        for (int s = 0; s < kCheckSlotCount; ++s)
            if (mask & (1u << s))
                m_entries.push_back({row, s});
    }
    endResetModel();
}

QVariant TProblemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& e = m_entries[static_cast<size_t>(index.row())];
    // The table may have shrunk since the last rebuild; such an entry shows nothing.
    if (e.row >= m_table.RecordCount())
        return {};
    const TCheckSlot& slot = checkSlots()[static_cast<size_t>(e.slot)];
    const TCheckRuleInfo& rule = ruleInfo(slot.rule);
    const bool error = rule.severity == TCheckSeverity::Error;
    const auto text = [&](int field) { return cp1252::toUnicode(m_table.displayTextAt(e.row, field)); };
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case SeverityColumn: return error ? QStringLiteral("Error") : QStringLiteral("Warning");
        case GlobalIdColumn: return text(fiGlobal_ID);
        case FieldPtNameColumn: return text(fiField_Pt_Name);
        case DateColumn: return text(fiGW_Meas_Date);
        case FieldColumn: return QString::fromLatin1(kWellFields[static_cast<size_t>(slot.field)].name);
        case MessageColumn: return m_checker.message(e.row, e.slot);
        }
        break;
    case kSortRole:
        switch (index.column()) {
        // Errors get 0 and warnings 1, so an ascending sort puts errors first.
        case SeverityColumn: return error ? 0 : 1;
        // The date sorts by Julian day, so order is by date, not by text.
        case DateColumn: return static_cast<qlonglong>(m_table.fieldAt(e.row, fiGW_Meas_Date).julianDay);
        // The field sorts by field number, in kWellFields order, not by name.
        case FieldColumn: return slot.field;
        // The other columns sort by their displayed text, which the proxy compares ignoring case.
        default: return data(index, Qt::DisplayRole);
        }
    case Qt::DecorationRole:
        if (index.column() == SeverityColumn)
            return QApplication::style()->standardIcon(error ? QStyle::SP_MessageBoxCritical
                                                             : QStyle::SP_MessageBoxWarning);
        break;
    case Qt::ToolTipRole:
        // Every column carries the rule's id and what it finds as its tooltip.
        return QStringLiteral("%1 (%2)").arg(QLatin1String(rule.id), QLatin1String(rule.finds));
    default: break;
    }
    return {};
}

QVariant TProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case SeverityColumn: return QStringLiteral("Severity");
    case GlobalIdColumn: return QStringLiteral("Global_ID");
    case FieldPtNameColumn: return QStringLiteral("Field_Pt_Name");
    case DateColumn: return QStringLiteral("GW_Meas_Date");
    case FieldColumn: return QStringLiteral("Field");
    case MessageColumn: return QStringLiteral("Message");
    }
    return {};
}

TProblemsPane::TProblemsPane(const TRecordChecker& checker, const TWellTable& table, QWidget* parent)
    : QDockWidget(QStringLiteral("Problems"), parent)
    , m_model(new TProblemsModel(checker, table, this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("ProblemsPane"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_note = new QLabel(body);
    m_note->setObjectName(QStringLiteral("ProblemsNote"));
    m_note->setWordWrap(true);
    // The note stays hidden until setNote is given a non-empty text.
    m_note->hide();
    layout->addWidget(m_note);

    auto* view = new TProblemsView(body);
    m_view = view;
    m_view->setObjectName(QStringLiteral("ProblemsView"));
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(TProblemsModel::kSortRole);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_view->setModel(m_proxy);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSortingEnabled(true);
    // With column -1 the proxy does not sort, so lines keep the model's order.
    m_view->sortByColumn(-1, Qt::AscendingOrder); // table order until a header is clicked
    m_view->header()->setStretchLastSection(true);
    m_view->setColumnWidth(TProblemsModel::SeverityColumn, 90);
    m_view->setColumnWidth(TProblemsModel::GlobalIdColumn, 110);
    m_view->setColumnWidth(TProblemsModel::FieldPtNameColumn, 110);
    m_view->setColumnWidth(TProblemsModel::DateColumn, 100);
    m_view->setColumnWidth(TProblemsModel::FieldColumn, 100);
    layout->addWidget(m_view, 1);
    setWidget(body);

    const auto activate = [this](const QModelIndex& proxyIndex) {
        const QModelIndex index = m_proxy->mapToSource(proxyIndex);
        // Sorting only reorders lines, so the source row still indexes m_entries.
        if (index.isValid())
            emit problemActivated(m_model->tableRowOf(index.row()), m_model->fieldOf(index.row()));
    };
    connect(m_view, &QAbstractItemView::clicked, this, activate);
    view->onEnter = activate;
    connect(&checker, &TRecordChecker::problemsChanged, this, &TProblemsPane::scheduleRebuild);
    // The first listing is made at once rather than scheduled.
    m_model->rebuild();
}

void TProblemsPane::scheduleRebuild()
{
    // A paste or a run of posts is listed once.
    if (m_rebuildPending)
        return;
    // Further changes before the timer fires set nothing new, so a paste or a run of posts costs
    // one model reset.
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // If refreshNow ran in the meantime it cleared the flag, and this callback does nothing
        // instead of resetting a second time.
        if (m_rebuildPending) {
            m_rebuildPending = false;
            m_model->rebuild();
        }
    });
}

void TProblemsPane::refreshNow()
{
    // Clearing the flag here makes any already scheduled rebuild a no-op.
    m_rebuildPending = false;
    m_model->rebuild();
}

void TProblemsPane::setNote(const QString& note)
{
    m_note->setText(note);
    // An empty text hides the line, so it takes no space above the list.
    m_note->setVisible(!note.isEmpty());
}

QString TProblemsPane::note() const
{
    return m_note->text();
}

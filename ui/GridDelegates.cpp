#include "ui/GridDelegates.h"

#include "records/CodeLists.h"
#include "records/RegionalSettings.h"
#include "ui/PickList.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QSizeGrip>
#include <QStringListModel>
#include <QTableView>

namespace {
constexpr const char* kCommitted = "vantrelCommitted";
constexpr int kCodeWidth = 60;
constexpr int kDescriptionWidth = 350;
const QDate kNoDate(100, 1, 1);
} // namespace

// ---------------------------------------------------------------- combo boxes

void TComboDelegate::commitOnEnter(QComboBox* combo) const
{
    auto* self = const_cast<TComboDelegate*>(this);
    connect(combo->lineEdit(), &QLineEdit::returnPressed, self, [self, combo] {
        if (combo->property(kCommitted).toBool())
            return;
        combo->setProperty(kCommitted, true);
        emit self->commitData(combo);
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
    });
}

bool TComboDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Once confirmed, the closing editor takes no more keys or focus changes.
    if (object->property(kCommitted).toBool())
        return event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut;
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- code lists

TLookupDelegate::TLookupDelegate(std::span<const CodeListRow> codes, QObject* parent)
    : TComboDelegate(parent), m_codes(codes)
{
}

QString TLookupDelegate::codeFor(const QString& text) const
{
    for (const CodeListRow& row : m_codes) {
        const QString code = QString::fromLatin1(row.code);
        if (code.compare(text, Qt::CaseInsensitive) == 0)
            return code.isEmpty() ? QStringLiteral("") : code;
    }
    return {};
}

TLookupListView::TLookupListView(QWidget* parent) : QTableView(parent), m_grip(new QSizeGrip(this))
{
    m_grip->setObjectName(QStringLiteral("lookupSizeGrip"));
}

void TLookupListView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The grip sits in the bottom right corner and resizes the drop-down.
    const QSize size = m_grip->sizeHint();
    m_grip->setGeometry(width() - size.width(), height() - size.height(), size.width(), size.height());
    m_grip->raise();
}

QWidget* TLookupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    auto* model = new QStandardItemModel(0, 2, combo);
    for (const CodeListRow& row : m_codes) {
        model->appendRow({new QStandardItem(QString::fromLatin1(row.code)),
                          new QStandardItem(QString::fromLatin1(row.description))});
    }
    combo->setModel(model);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* view = new TLookupListView(combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setWordWrap(false);
    combo->setView(view);
    view->setColumnWidth(0, kCodeWidth);
    view->setColumnWidth(1, kDescriptionWidth);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true); // a wider drop-down shows more description
    // The drop-down takes the width of its two columns.
    view->setMinimumWidth(kCodeWidth + kDescriptionWidth + 4);
    // Typing narrows the list to matching codes, ignoring case.
    auto* completer = new QCompleter(model, combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCompletionColumn(0);
    combo->setCompleter(completer);
    // The narrowed list shows both columns, as the drop-down does.
    auto* matches = new QTableView;
    matches->setSelectionBehavior(QAbstractItemView::SelectRows);
    matches->horizontalHeader()->hide();
    matches->verticalHeader()->hide();
    matches->setShowGrid(false);
    matches->setWordWrap(false);
    matches->horizontalHeader()->setStretchLastSection(true);
    completer->setPopup(matches); // the completer owns it from here
    matches->setColumnWidth(0, kCodeWidth);
    matches->setMinimumWidth(kCodeWidth + kDescriptionWidth + 4);
    commitOnEnter(combo);
    return combo;
}

void TLookupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const QString value = index.data(Qt::EditRole).toString();
    const int row = combo->findText(value, Qt::MatchFixedString);
    combo->setCurrentIndex(row);
    // A stored code that is not in the list shows as stored.
    combo->setEditText(value);
}

void TLookupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const QString current = index.data(Qt::EditRole).toString();
    const QString text = combo->currentText();
    if (text == current)
        return;
    const QString code = codeFor(text);
    if (code.isNull())
        return; // not a code of the list: the cell keeps its value
    model->setData(index, code, Qt::EditRole);
}

// ---------------------------------------------------------------- pick lists

TPickListDelegate::TPickListDelegate(std::shared_ptr<TPickList> list, int maxLength, QObject* parent)
    : TComboDelegate(parent), m_list(std::move(list)), m_maxLength(maxLength)
{
}

QWidget* TPickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A model over the shared list: no item is copied, whatever its length.
    combo->setModel(new QStringListModel(m_list->items(), combo));
    combo->lineEdit()->setMaxLength(m_maxLength);
    if (combo->completer())
        combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    commitOnEnter(combo);
    return combo;
}

void TPickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    combo->setCurrentIndex(-1);
    combo->setEditText(index.data(Qt::EditRole).toString());
}

void TPickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QComboBox*>(editor)->currentText();
    // The confirmed value leads the list from now on, even if the post fails.
    m_list->confirm(text);
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

// ---------------------------------------------------------------- dates

TDateDelegate::TDateDelegate(const RegionalSettings& regional, QObject* parent)
    : QStyledItemDelegate(parent), m_format(regional.shortDatePattern())
{
}

QWidget* TDateDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(m_format);
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    return edit;
}

void TDateDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = static_cast<QDateEdit*>(editor);
    const QDate date = index.data(Qt::EditRole).toDate();
    edit->setDate(date.isValid() ? date : kNoDate);
}

void TDateDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QDate date = static_cast<QDateEdit*>(editor)->date();
    const QDate current = index.data(Qt::EditRole).toDate();
    if (date == current || (date == kNoDate && !current.isValid()))
        return;
    model->setData(index, date == kNoDate ? QVariant(QString()) : QVariant(date), Qt::EditRole);
}

// ---------------------------------------------------------------- text

TTextDelegate::TTextDelegate(int maxLength, QObject* parent) : QStyledItemDelegate(parent), m_maxLength(maxLength) {}

QWidget* TTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && m_maxLength > 0)
        line->setMaxLength(m_maxLength);
    return editor;
}

void TTextDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->text() != index.data(Qt::EditRole).toString())
            model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

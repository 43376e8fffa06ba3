/*
 * Builds the grid's cell editors and moves values between them and the model. The combo-box
 * editors share TComboDelegate, which turns Enter in the combo's text box into a single commit and
 * close; it marks the combo so that keys and focus loss arriving while it closes do nothing. Code
 * list cells store only a list code, matched exactly or as the only code the typed text begins.
 * Pick list cells store what is typed and confirm it in the shared list. Date cells pass the text
 * as typed for the model to convert, and text cells cap its length. The line-edit and combo paths
 * skip setData when the text equals the cell's value.
 */
#include "ui/GridDelegates.h"

#include "records/CodeLists.h"
#include "records/Cp1252.h"
#include "records/RegionalSettings.h"
#include "ui/PickList.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Dynamic property set on a combo once Enter has committed it. eventFilter reads it to swallow
// what arrives while the editor closes.
constexpr const char* kCommitted = "vantrelCommitted";
// Pixel widths of the code and description columns in the drop-down and in the narrowed list. Each
// list's minimum width is their sum plus 4, which is 414.
constexpr int kCodeWidth = 60;
constexpr int kDescriptionWidth = 350;
// Property set on the completer's popup, holding its combo. Its presence tells eventFilter that
// the object is the narrowed list and not an editor.
constexpr const char* kCompleterPopup = "vantrelCompleterPopup";

// A small calendar drawn for the date editor's drop-down button.
QIcon calendarIcon(const QColor& ink)
{
    // A 16 by 16 transparent pixmap, with an outlined page and a filled band across its top.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(ink);
    p.drawRect(2, 3, 11, 10);
    p.fillRect(2, 3, 12, 3, ink);
    // Two rows of three dots, at x 4, 7 and 10 and at y 8 and 11.
    for (int y = 8; y <= 11; y += 3)
        for (int x = 4; x <= 10; x += 3)
            p.drawPoint(x, y);
    return QIcon(pm);
}
} // namespace

// ---------------------------------------------------------------- combo boxes

void TComboDelegate::commitOnEnter(QComboBox* combo) const
{
    // createEditor is const, but the connection needs a non-const receiver, and the delegate emits
    // commitData and closeEditor itself.
    auto* self = const_cast<TComboDelegate*>(this);
    connect(combo->lineEdit(), &QLineEdit::returnPressed, self, [self, combo] {
        // The property lets only the first returnPressed commit and close. Any later one does
        // nothing.
        if (combo->property(kCommitted).toBool())
            return;
        combo->setProperty(kCommitted, true);
        emit self->commitData(combo);
        // NoHint asks the view for no move to another cell after Enter.
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
    });
}

bool TComboDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Once confirmed, the closing editor takes no more keys or focus changes.
    if (object->property(kCommitted).toBool())
        return event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut;
    // Enter reaches the text box, whose returnPressed confirms once (commitOnEnter).
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning false keeps the base filter from handling Enter as commit and close, so the
        // key reaches the line edit and its returnPressed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return false;
    }
    // Other keys and events get the base delegate's handling of editor keys and focus loss.
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- code lists

TLookupDelegate::TLookupDelegate(std::span<const CodeListRow> codes, QObject* parent)
    : TComboDelegate(parent), m_codes(codes)
{
}

QString TLookupDelegate::codeFor(const QString& text) const
{
    // Exact match ignoring case, returning the list's own spelling, so "ab" against a list code
    // "AB" gives "AB".
    for (const CodeListRow& row : m_codes) {
        const QString code = QString::fromLatin1(row.code);
        if (code.compare(text, Qt::CaseInsensitive) == 0)
            return code.isEmpty() ? QStringLiteral("") : code;
    }
    // A null string means no match.
    return {};
}

QString TLookupDelegate::matchFor(const QString& text) const
{
    // An exact match wins even when the text also begins longer codes. Empty text gets only its
    // exact result and never a prefix search.
    const QString exact = codeFor(text);
    if (!exact.isNull() || text.isEmpty())
        return exact;
    QString found;
    // Prefix search: the first code that begins with the text is kept, and a second one ends the
    // search with no match. With codes DR, DX and SL, "d" gives null and "s" gives SL.
    for (const CodeListRow& row : m_codes) {
        const QString code = QString::fromLatin1(row.code);
        if (!code.startsWith(text, Qt::CaseInsensitive))
            continue;
        if (!found.isNull())
            return {};
        found = code;
    }
    return found;
}

bool TLookupDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Tab, Shift+Tab and Enter in the narrowed list take the highlighted
    // code, or the one code left, and then act in the cell as usual.
    if (object->property(kCompleterPopup).isValid()) {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool confirms = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                              key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* popup = static_cast<QAbstractItemView*>(object);
        // The property holds the combo this popup belongs to. When it is not a combo, the key
        // passes on unhandled.
        auto* combo = qobject_cast<QComboBox*>(object->property(kCompleterPopup).value<QObject*>());
        if (!confirms || !combo)
            return false;
        // A highlighted row gives the code in its column 0, even if the description cell was
        // highlighted. With no highlight, the typed text must match one code exactly or be the
        // only code it begins.
        const QModelIndex highlighted = popup->currentIndex();
        const QString code = highlighted.isValid()
                                 ? highlighted.siblingAtColumn(0).data().toString()
                                 : matchFor(combo->currentText());
        // With no match, the popup still closes and the typed text stays as it is.
        popup->hide();
        if (!code.isNull())
            combo->setEditText(code);
        // A copy of the key goes to the combo, where the editor's usual handling of Tab or Enter
        // follows. Returning true consumes the original in the popup.
        QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QApplication::sendEvent(combo, &again);
        return true;
    }
    return TComboDelegate::eventFilter(object, event);
}

TCodeMatchesView::TCodeMatchesView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font height plus 4, matching the drop-down's rows. sizeHintForRow
    // returns the same value, so the completer sizes the list to whole rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

int TCodeMatchesView::sizeHintForRow(int) const
{
    // The completer sizes its list by this: every row whole.
    return verticalHeader()->defaultSectionSize();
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
    // Raised above the view's other children, so the viewport and scroll bars do not cover the
    // grip.
    m_grip->raise();
}

QWidget* TLookupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    // Two columns, code and description, in the code list's order. The model is a child of the
    // combo and goes with the editor.
    auto* model = new QStandardItemModel(0, 2, combo);
    for (const CodeListRow& row : m_codes) {
        model->appendRow({new QStandardItem(QString::fromLatin1(row.code)),
                          new QStandardItem(QString::fromLatin1(row.description))});
    }
    combo->setModel(model);
    combo->setEditable(true);
    // NoInsert means typed text is never added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* view = new TLookupListView(combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setWordWrap(false);
    // Column widths and header modes are set after setView, once the view shows the combo's model
    // and so has its sections.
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
    // Completion matches a typed prefix against column 0, the code, and not against the
    // description.
    completer->setCompletionColumn(0);
    combo->setCompleter(completer);
    // The narrowed list shows both columns, as the drop-down does.
    auto* matches = new TCodeMatchesView;
    completer->setPopup(matches); // the completer owns it from here
    // Only the code column gets a width; the description stretches over the rest.
    matches->setColumnWidth(0, kCodeWidth);
    matches->setMinimumWidth(kCodeWidth + kDescriptionWidth + 4);
    // Installed after the completer's own filter, so it sees the keys first.
    matches->setProperty(kCompleterPopup, QVariant::fromValue<QObject*>(combo));
    // Same const_cast as in commitOnEnter, so the delegate can filter the popup's keys.
    matches->installEventFilter(const_cast<TLookupDelegate*>(this));
    commitOnEnter(combo);
    return combo;
}

void TLookupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const QString value = index.data(Qt::EditRole).toString();
    // MatchFixedString compares ignoring case. A code not in the list gives -1, which selects no
    // item.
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
    // Unchanged text leaves the record alone, even when it is no list code.
    if (text == current)
        return;
    // The typed text is turned into the list's code, so "sl" is stored as SL and a unique prefix
    // completes to its code.
    const QString code = matchFor(text);
    if (code.isNull())
        return; // no code of the list, or several: the cell keeps its value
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
    // Typing is capped at the field size given to the constructor.
    combo->lineEdit()->setMaxLength(m_maxLength);
    // What is typed is what is stored: no inline completion from the list.
    combo->setCompleter(nullptr);
    commitOnEnter(combo);
    return combo;
}

void TPickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // Index -1 first, so no list item is selected and the edit text is exactly the cell's value.
    combo->setCurrentIndex(-1);
    combo->setEditText(index.data(Qt::EditRole).toString());
}

void TPickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QComboBox*>(editor)->currentText();
    // The confirmed value leads the list from now on, even if the post fails.
    m_list->confirm(text);
    // The list is confirmed even when the text is unchanged. The model is written only when the
    // text differs.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

// ---------------------------------------------------------------- dates

TDateEditor::TDateEditor(const RegionalSettings& regional, QWidget* parent) : QLineEdit(parent), m_regional(regional)
{
    // The icon is drawn in the palette's text colour and placed at the trailing end of the box,
    // and its action opens the calendar.
    QAction* drop = addAction(calendarIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    drop->setToolTip(tr("Calendar"));
    connect(drop, &QAction::triggered, this, &TDateEditor::showCalendar);
}

void TDateEditor::keyPressEvent(QKeyEvent* event)
{
    // Alt+Down opens the calendar, as in any date box.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QCalendarWidget* TDateEditor::calendar() const
{
    // A closed popup deletes itself, which makes the QPointer null. A hidden popup also counts as
    // no calendar.
    return m_popup && m_popup->isVisible() ? m_popup->findChild<QCalendarWidget*>() : nullptr;
}

void TDateEditor::showCalendar()
{
    // Only one calendar at a time; a request while one is shown does nothing.
    if (calendar())
        return;
    // A child of the editor, so the grid does not take the focus moving into
    // it for the end of the edit.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* cal = new QCalendarWidget(popup);
    cal->setGridVisible(true);
    layout->addWidget(cal);
    // The text is converted to cp1252 bytes for the regional parser. A text it cannot parse opens
    // at today's month with today selected.
    const std::optional<QDate> date = m_regional.parseDate(cp1252::fromUnicode(text()));
    if (date) {
        cal->setSelectedDate(*date);
    } else {
        const QDate today = QDate::currentDate();
        cal->setSelectedDate(today);
        cal->setCurrentPage(today.year(), today.month());
    }
    // Clicking or activating a date writes it in the regional format, closes and so deletes the
    // popup, and gives focus back to the editor. The model gets the date only when the edit is
    // committed.
    const auto pick = [this, popup](QDate picked) {
        setText(QString::fromLatin1(m_regional.formatDate(picked)));
        popup->close();
        setFocus();
    };
    connect(cal, &QCalendarWidget::clicked, this, pick);
    connect(cal, &QCalendarWidget::activated, this, pick);
    popup->adjustSize();
    // The popup opens below the editor. When it would run past the screen's bottom, it opens above
    // the editor instead.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // x is clamped into the available area, so an area 1920 pixels wide with a 250-pixel popup
        // keeps x at most 1669. The max keeps the upper bound no lower than the left edge when the
        // popup is wider than the area, as std::clamp needs.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
        if (at.y() + popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    }
    popup->move(at);
    m_popup = popup;
    popup->show();
    cal->setFocus();
}

TDateDelegate::TDateDelegate(const RegionalSettings& regional, QObject* parent)
    : QStyledItemDelegate(parent), m_regional(regional)
{
}

QWidget* TDateDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return new TDateEditor(m_regional, parent);
}

void TDateDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // DisplayRole starts the editor from the date as the grid shows it, in regional text.
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

void TDateDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The table converts the text, or refuses it with its message.
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // Compared with the displayed text, so a date left as shown is not sent again.
    if (text == index.data(Qt::DisplayRole).toString())
        return;
    model->setData(index, text, Qt::EditRole);
}

// ---------------------------------------------------------------- text

TTextDelegate::TTextDelegate(int maxLength, QObject* parent) : QStyledItemDelegate(parent), m_maxLength(maxLength) {}

QWidget* TTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base delegate's editor for the cell's value. Only a QLineEdit gets the cap, and a
    // maxLength of 0 sets none.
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
    // An editor that is not a line edit stores as the base delegate does, without the unchanged
    // check.
    QStyledItemDelegate::setModelData(editor, model, index);
}

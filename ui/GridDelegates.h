#pragma once
// The grid's cell editors, one delegate per kind: the Status and Sheen code
// lists, the Global_ID and Field_Pt_Name pick lists, and the date editor
// with its calendar. Depth and description cells keep the plain text editor.

#include "records/RegionalSettings.h"

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>
#include <span>

class QCalendarWidget;
struct CodeListRow;
class TPickList;

// Editors that are combo boxes: Enter in the text box confirms the cell.
class TComboDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void commitOnEnter(class QComboBox* combo) const;
    bool eventFilter(QObject* object, QEvent* event) override;
};

// The list of a code list drop-down, with a grip in its corner that lets
// the user make the drop-down larger than its content asks.
class TLookupListView : public QTableView {
    Q_OBJECT
public:
    explicit TLookupListView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class QSizeGrip* m_grip;
};

// The narrowed list shown while typing in a code list cell: exactly as
// high as its rows, no horizontal scroll bar.
class TCodeMatchesView : public QTableView {
    Q_OBJECT
public:
    explicit TCodeMatchesView(QWidget* parent = nullptr);
    int sizeHintForRow(int row) const override;
};

// A drop-down over a code list: two columns, Code (60) and Description
// (350), sorted by code; typing narrows the list ignoring case and only a
// code of the list is taken.
class TLookupDelegate : public TComboDelegate {
    Q_OBJECT
public:
    TLookupDelegate(std::span<const CodeListRow> codes, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The list code a typed text stands for (ignoring case), or a null string.
    QString codeFor(const QString& text) const;
    // The code the text stands for, or else the one code it begins (ignoring
    // case); a null string when it stands for none or begins several.
    QString matchFor(const QString& text) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::span<const CodeListRow> m_codes;
};

// Free text with a drop-down of the column's pick list, most recent first.
class TPickListDelegate : public TComboDelegate {
    Q_OBJECT
public:
    TPickListDelegate(std::shared_ptr<TPickList> list, int maxLength, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::shared_ptr<TPickList> m_list;
    int m_maxLength;
};

// The date cell's editor: the date typed in the regional short form (or
// pasted), or picked from a calendar that opens at the cell's date, at
// today's month for an empty cell. The text reaches the table as typed, so
// a text that is no date is refused with the table's message.
class TDateEditor : public QLineEdit {
    Q_OBJECT
public:
    TDateEditor(const RegionalSettings& regional, QWidget* parent);
    void showCalendar();
    // The calendar while it is shown, else null.
    QCalendarWidget* calendar() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RegionalSettings m_regional;
    QPointer<QWidget> m_popup;
};

class TDateDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TDateDelegate(const RegionalSettings& regional, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    RegionalSettings m_regional;
};

// Plain text cells, limited to the field's size where it has one.
class TTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TTextDelegate(int maxLength, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // An editor left unchanged does not start an edit of the record.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int m_maxLength;
};

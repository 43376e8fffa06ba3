#pragma once
// The table view of the well grid (the grid's cxGrid1DBTableView1). Row-level posting
// (leaving a row posts its pending record; a refused post keeps the row
// current with the failing field's cell current), Tab from cell to cell
// wrapping to the next row, Esc closes an open editor and a second Esc
// cancels the row, Ctrl+C copies the selected rows, Delete and Ctrl+Delete
// ask first, Insert starts a record, Ctrl+Enter posts, group rows open and
// close, and an empty grid says so.
//
// Typing: a printable key on a cell without an editor opens the editor with
// that key in place of the cell's text; F2, Enter, a double click or a
// click on the current cell open it with the text kept and the caret at its
// end. Opening an editor puts the record in edit (or insert) state at once,
// so the document counts as changed before anything is confirmed.

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimer>
#include <functional>

class IUserDialogs;
class TWellGridModel;

// The row indicator left of the rows: the current row in browse state, a
// pencil on a record being edited, a star on a record being inserted.
class TRowIndicator : public QHeaderView {
    Q_OBJECT
public:
    enum Mark { NoMark, CurrentMark, EditMark, InsertMark };

    explicit TRowIndicator(QWidget* parent = nullptr);
    void setGridModel(TWellGridModel* model) { m_model = model; }
    // What the row shows (a model row).
    Mark markOf(int row) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TWellGridModel* m_model = nullptr;
};

class TWellGridView : public QTableView {
    Q_OBJECT
public:
    static constexpr const char* kNoDataText = "<No data to display>";

    explicit TWellGridView(QWidget* parent = nullptr);

    using QTableView::edit;
    void setGridModel(TWellGridModel* model);
    TWellGridModel* gridModel() const { return m_model; }

    // The selected rows as the clipboard gets them: alternate captions, then
    // display texts; tab between cells, CR LF between lines, none at the end.
    QString selectionText() const;
    void copySelection();

    // Model rows selected whole, ascending; the current row when none is.
    // Read from the selection's ranges, so selecting a million rows costs
    // a pass over them, not an index per row and column.
    std::vector<int> selectedModelRows() const;
    // Table rows of the selected records, in view order.
    std::vector<int> selectedTableRows() const;
    // Asks, then deletes the selected records (or the current one).
    void deleteSelection();
    // Where the delete question and the boxes of refused posts and deletes
    // go; the grid hands in its own.
    void setUserDialogs(IUserDialogs* dialogs) { m_dialogs = dialogs; }

    // Posts the pending record; on a refusal the error box shows and the
    // pending row becomes current again. True when nothing is left pending.
    bool postPending();
    // Leaving a row: posts a changed pending record, drops an unchanged one.
    bool leavePending();
    // Ctrl+Enter and the navigator's Post: an open editor's value first.
    bool postRow();
    void toggleGroup(int row);
    // Commits and closes the cell editor that is open, if any.
    void commitOpenEditor();
    // Closes the cell editor that is open, its value dropped.
    void discardOpenEditor();
    // Keeps the group rows and the empty new item row spanning the grid
    // (group rows on and near the screen).
    void updateSpans();
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Keyboard search would move the current record under the user's typing.
    void keyboardSearch(const QString&) override {}
    bool isEditing() const { return state() == EditingState; }
    // The row indicator.
    TRowIndicator* rowIndicator() const { return m_indicator; }

signals:
    void editingStarted();
    // The Insert key: a new record before the current one.
    void insertRequested();
    // Ctrl+V outside a cell editor.
    void pasteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The table rows of those model rows that are records, in their order.
    std::vector<int> tableRowsOf(const std::vector<int>& modelRows) const;
    bool post(bool onlyChanged);
    // Runs a change of the table; a refusal is shown in the error box.
    template <typename Change> bool guarded(Change&& change);
    void focusField(int field);
    void paintNewItemRow(QPainter& painter);
    void paintCurrentCell(QPainter& painter);

    TWellGridModel* m_model = nullptr;
    TRowIndicator* m_indicator;
    IUserDialogs* m_dialogs = nullptr;
    bool m_posting = false;
    int m_failedField = -1; // the field a refused post named, while posting
    // A click on the cell that was already current opens its editor once no
    // double click can follow; a key typed meanwhile goes to that cell.
    QTimer m_clickEdit;
    QPersistentModelIndex m_clickedCell;
    bool m_pressedCurrent = false;
};


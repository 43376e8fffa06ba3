#pragma once
// The table view of the well grid (the grid's cxGrid1DBTableView1). Row-level posting
// (leaving a row posts its pending record; a refused post keeps the row
// current), Tab from cell to cell wrapping to the next row, Esc cancels,
// Ctrl+C copies the selected rows, Delete asks first, group rows open and
// close, and an empty grid says so.

#include <QTableView>
#include <functional>

class TWellGridModel;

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

    // Table rows of the selected records, in view order.
    std::vector<int> selectedTableRows() const;
    // Asks, then deletes the selected records (or the current one).
    void deleteSelection();
    // How the delete question is asked; returns true to go ahead.
    void setConfirm(std::function<bool(const QString&)> confirm) { m_confirm = std::move(confirm); }

    // Posts the pending record; on a refusal the error box shows and the
    // pending row becomes current again. True when nothing is left pending.
    bool postPending();
    void toggleGroup(int row);
    // Commits and closes the cell editor that is open, if any.
    void commitOpenEditor();
    // Keeps the group rows and the empty new item row spanning the grid
    // (group rows on and near the screen).
    void updateSpans();
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

signals:
    void editingStarted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    TWellGridModel* m_model = nullptr;
    std::function<bool(const QString&)> m_confirm;
    bool m_posting = false;
};


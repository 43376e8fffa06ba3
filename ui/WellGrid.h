#pragma once
// TWellGrid: the well grid cxGrid1 with its table view cxGrid1DBTableView1,
// the record navigator, the group-by box and the filter bar. It owns the
// headless row view and the column layout that exports and printing read.

#include "gridview/ColumnLayout.h"
#include "gridview/GridRowView.h"
#include "output/GridSource.h"
#include "records/WellTable.h"
#include "ui/PickList.h"

#include <QWidget>
#include <memory>

class IUserDialogs;
class TFilterBar;
class TGridColumnSizer;
class TGridCurrentRow;
class TGridEditors;
class TGridHeaderView;
class TGridNavigator;
class TGroupByBox;
class TNavigatorCommands;
class TWellGridModel;
class TWellGridView;
class TWellTable;

class TWellGrid : public QWidget {
    Q_OBJECT
public:
    explicit TWellGrid(TWellTable& table, QWidget* parent = nullptr);
    ~TWellGrid() override;

    // Where the grid's boxes go: refused edits, posts and deletes, and the
    // delete question. The grid's own real dialogs until the window hands
    // in its IUserDialogs, which must outlive the grid.
    void setUserDialogs(IUserDialogs& dialogs);

    // The new item row above the records ("Click here to add a new row").
    void setNewItemRowVisible(bool visible);
    bool newItemRowVisible() const;
    // Refills the Global_ID and Field_Pt_Name pick lists.
    void setPickLists(const QStringList& globalIds, const QStringList& fieldPtNames);
    // The distinct values of each, made on another thread (TPickList).
    void refillPickLists(TColumnTexts globalIds, TColumnTexts fieldPtNames);
    // Focuses the first row, scrolled to the top.
    void showFirstRow();
    // Makes the record at tableRow current, in field's column (-1: the
    // current column), and scrolls to it; groups are opened when it lies in
    // a closed one; nothing when the filter hides it.
    void showRecord(int tableRow, int field = -1);
    const TPickList& globalIdPickList() const;
    const TPickList& fieldPtNamePickList() const;

    // Posts a pending record; a refusal shows the error box and keeps the
    // row pending and current. True when nothing is left pending.
    bool postPending();
    void cancelPending();
    // Hands a value still in an open cell editor to the table, so a command
    // that posts the pending record (Save, Export, Print) includes it.
    void commitEditor();
    // Closes an open cell editor without handing its value to the table.
    void discardEditor();

    TGridRowView& rowView() { return m_view; }
    const TColumnLayout& columnLayout() const { return m_layout; }
    // What the grid shows, for exports and printing. Every group is
    // expanded first, in the grid as well. Valid until the grid changes.
    std::unique_ptr<IGridSource> gridSource(const TGridStyles& styles = {});

    // View operations of the header menu, the group-by box and the filter.
    void sortByColumn(int logicalIndex, Qt::SortOrder order);
    void clearSorting();
    void groupByColumn(int logicalIndex);
    void ungroupColumn(int logicalIndex);
    void setGroupByBoxVisible(bool visible);
    // Raises the error box (and keeps the old filter) for a value that does not convert.
    bool setFilter(const TGridFilter& filter);
    void setFilterEnabled(bool enabled);
    void showFilterDialog();
    void removeColumn(int logicalIndex);
    void showColumnChooser();
    void setColumnAlignment(int logicalIndex, Qt::Alignment alignment);
    void bestFit(int logicalIndex);
    void bestFitAll();
    // The navigator's Insert: posts a pending record, then inserts one
    // before the current record.
    void insertRecord();
    // The navigator's Refresh: posts a pending record, then reads the rows again.
    void refreshView();

    TWellGridView* cxGrid1DBTableView1;
    TWellGridModel* model() const { return m_model; }
    TGridNavigator* navigator() const { return m_navigator; }
    TGroupByBox* groupByBox() const { return m_groupByBox; }
    TFilterBar* filterBar() const { return m_filterBar; }
    TGridHeaderView* header() const { return m_header; }

signals:
    void cellClicked();
    void editingStarted();
    void gridDataChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showGrouping();
    void showSorting();
    // Runs a change of the view keeping the current record current.
    template <typename Change> void changeView(Change&& change);
    // Runs a change of the table; a refusal is shown in the error box.
    template <typename Change> bool guarded(Change&& change);

    TWellTable& m_table;
    std::unique_ptr<IUserDialogs> m_ownDialogs;
    IUserDialogs* m_dialogs;
    // The model owns the rows it shows and the columns; this grid's names
    // for them.
    TWellGridModel* m_model;
    TGridRowView& m_view;
    TColumnLayout& m_layout;
    TGridHeaderView* m_header;
    TGridNavigator* m_navigator;
    TGroupByBox* m_groupByBox;
    TFilterBar* m_filterBar;
    // The grid's parts with a job each.
    TGridEditors* m_editors;
    TGridColumnSizer* m_columns;
    TNavigatorCommands* m_navigation;
    TGridCurrentRow* m_current;
};

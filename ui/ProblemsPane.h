#pragma once
// The problems pane: what the checks found, one line per problem (severity
// icon, the record's Global_ID, Field_Pt_Name and date, the field and the
// message), sortable by each column, in a dock under the grid. It reads the
// checker and the table; it holds only each problem's row and slot.

#include <QAbstractTableModel>
#include <QDockWidget>
#include <vector>

class QLabel;
class QSortFilterProxyModel;
class QTreeView;
class TRecordChecker;
class TWellTable;

class TProblemsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SeverityColumn, GlobalIdColumn, FieldPtNameColumn, DateColumn, FieldColumn, MessageColumn, kColumnCount };
    // Typed values to sort by: severity first errors, dates as dates.
    static constexpr int kSortRole = Qt::UserRole + 1;

    TProblemsModel(const TRecordChecker& checker, const TWellTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Lists the checker's problems again (one model reset).
    void rebuild();
    int tableRowOf(int row) const { return m_entries[static_cast<size_t>(row)].row; }
    int fieldOf(int row) const;

private:
    struct Entry {
        int row;
        int slot;
    };
    const TRecordChecker& m_checker;
    const TWellTable& m_table;
    std::vector<Entry> m_entries;
};

class TProblemsPane : public QDockWidget {
    Q_OBJECT
public:
    TProblemsPane(const TRecordChecker& checker, const TWellTable& table, QWidget* parent = nullptr);

    QTreeView* view() const { return m_view; }
    TProblemsModel* model() const { return m_model; }
    // Lists the problems now (changes are otherwise listed once the event
    // that made them is done).
    void refreshNow();
    // A line above the list: what a click could not do (a record the filter hides).
    void setNote(const QString& note);
    QString note() const;

signals:
    // A problem was clicked or Enter pressed on it.
    void problemActivated(int tableRow, int field);

private:
    void scheduleRebuild();

    TProblemsModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTreeView* m_view;
    QLabel* m_note;
    bool m_rebuildPending = false;
};

#pragma once
// Read view of the well record table for Qt's item views. Holds no copy of
// the records: it forwards the table's change notifications.

#include <QAbstractTableModel>

class TWellTable;

class WellTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WellTableModel(TWellTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TWellTable& m_table;
};

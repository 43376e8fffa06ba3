/*
 * Adapts a TWellTable to Qt's table model for item views, reading every cell straight from the
 * table on each request. The constructor turns each table notification into the matching model
 * call. The table must emit its about-to signals before it changes and its done signals after, so
 * that each begin call gets its end call around the change.
 */
#include "ui/WellTableModel.h"

#include "records/Cp1252.h"
#include "records/WellTable.h"

WellTableModel::WellTableModel(TWellTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table)
{
    connect(&table, &TWellTable::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&table, &TWellTable::rowsInserted, this, [this] { endInsertRows(); });
    connect(&table, &TWellTable::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(&table, &TWellTable::rowsRemoved, this, [this] { endRemoveRows(); });
    // One changed record repaints its whole row, from column 0 through the last field column.
    connect(&table, &TWellTable::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, kWellFieldCount - 1)); });
    connect(&table, &TWellTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(&table, &TWellTable::resetDone, this, [this] { endResetModel(); });
}

int WellTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no child rows.
    return parent.isValid() ? 0 : m_table.RecordCount();
}

int WellTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kWellFieldCount;
}

QVariant WellTableModel::data(const QModelIndex& index, int role) const
{
    // A view may still ask for a row the table no longer has, and gets an empty value.
    if (!index.isValid() || index.row() >= m_table.RecordCount())
        return {};
    if (role == Qt::DisplayRole)
        return cp1252::toUnicode(m_table.displayTextAt(index.row(), index.column()));
    // Measurement columns are right-aligned; all other columns keep the view's default alignment.
    if (role == Qt::TextAlignmentRole && isMeasurement(index.column()))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant WellTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < kWellFieldCount)
        return QString::fromLatin1(kWellFields[section].name);
    // Row headers count from one, so section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}

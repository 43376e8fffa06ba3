#pragma once
// The column chooser ("Customize"): each column's alternate caption with a
// check box for whether it shows, in the grid's order. It edits a list of
// columns; the grid applies it.

#include <QDialog>
#include <QString>
#include <vector>

class QListWidget;

class TColumnChooserDialog : public QDialog {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        int logicalIndex = 0;
        bool visible = true;
    };

    explicit TColumnChooserDialog(const std::vector<Column>& columns, QWidget* parent = nullptr);

    // The columns with the choices made, in the same order.
    std::vector<Column> columns() const;

private:
    QListWidget* m_list;
};

#pragma once
// The filter dialog: conditions on columns (equals, not equals, less,
// greater, contains, begins with, is blank, is not blank) combined with
// and/or. It edits a TGridFilter value; the grid applies it.

#include "gridview/GridFilter.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

class TFilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFilterDialog(QWidget* parent = nullptr);

    void setFilter(const TGridFilter& filter);
    TGridFilter filter() const;

    // One condition row: column, operator, value.
    int conditionCount() const { return static_cast<int>(m_rows.size()); }
    void addCondition(const TFilterCondition& condition = {});
    QComboBox* columnBox(int row) const { return m_rows[static_cast<size_t>(row)].column; }
    QComboBox* operatorBox(int row) const { return m_rows[static_cast<size_t>(row)].op; }
    QLineEdit* valueEdit(int row) const { return m_rows[static_cast<size_t>(row)].value; }
    QRadioButton* orButton() const { return m_or; }

private:
    struct Row {
        QWidget* widget;
        QComboBox* column;
        QComboBox* op;
        QLineEdit* value;
    };
    void removeCondition(QWidget* rowWidget);

    QVBoxLayout* m_conditions;
    QRadioButton* m_and;
    QRadioButton* m_or;
    std::vector<Row> m_rows;
    bool m_enabled = true;
};

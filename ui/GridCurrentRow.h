#pragma once
// Which row of the well grid is current: a record stays current through a
// change of the view, and after a load or a delete made outside the grid
// (the table's current record when the grid shows it, else the first row;
// the grid's own Delete makes the view's next row current); a record being
// inserted gets the focus; the first row on request.

#include <QObject>

class TGridHeaderView;
class TWellGridModel;
class TWellGridView;
class TWellTable;

class TGridCurrentRow : public QObject {
    Q_OBJECT
public:
    TGridCurrentRow(TWellGridView& view, TGridHeaderView& header, TWellGridModel& model, TWellTable& table,
                    QObject* parent = nullptr);

    // The current cell as a table row and a column, across a change of the view.
    struct Place {
        int tableRow = -1;
        int column = 0;
    };
    Place place() const;
    // Makes the place's record current again, scrolled to, when it is shown.
    void restore(const Place& place);
    // Focuses the first row, scrolled to the top.
    void showFirstRow();
    // The first column on the screen.
    int firstColumn() const;

private:
    int firstFocusableRow() const; // -1 when there is none
    void focusRow(int row);        // in the first visible column; none for -1
    void ensureCurrent();
    void focusPendingRow();

    TWellGridView& m_view;
    TGridHeaderView& m_header;
    TWellGridModel& m_model;
    TWellTable& m_table;
};

#pragma once
// A range of cells inside one record's row, so a paste can overwrite part of
// a record: the grid selects whole rows, so without this one row's cells
// could not be told from a single current cell. Shift+Left or Shift+Right,
// or a Shift+click in the current row, stretch the range from the cell that
// was current when it began; only the range's cells are highlighted then.
// Moving to another row, a plain click or a plain arrow key ends it, and
// whole rows are selected again; Shift+click on another row still extends
// the row selection.

#include <QObject>
#include <optional>
#include <vector>

class TWellGridView;

class TRowCellRange : public QObject {
    Q_OBJECT
public:
    // Follows view's keys and clicks; the view owns it.
    explicit TRowCellRange(TWellGridView& view);

    struct Range {
        int modelRow = -1;
        std::vector<int> columns; // model columns, in the order shown
    };
    // The cells selected in one row when they are not the whole row and
    // more than one: what the user stretched; nothing otherwise.
    static std::optional<Range> selected(const TWellGridView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes column of the anchor's row current and selects the cells from the anchor to it.
    void stretchTo(int column);
    // The next shown column after (step 1) or before (-1) column, -1 at the end.
    int nextShownColumn(int column, int step) const;
    bool canStretchAt(int row) const;

    TWellGridView& m_view;
    QObject* m_viewport; // the view's, for telling its events without asking the view
    int m_row = -1;    // the model row the range lies in, -1 for none
    int m_anchor = -1; // the model column it began at
    bool m_moving = false;
    bool m_swallowRelease = false;
};

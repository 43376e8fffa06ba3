#pragma once
// The grid's columns on the screen: the layout's proportional widths over
// the view's width (after a resize; when the user drags a column's edge the
// others give way), the header's order and hidden columns read back into
// the layout, best fit measured in the view's font, and the column chooser.

#include "gridview/ColumnLayout.h"

#include <QObject>

class QWidget;
class TGridHeaderView;
class TWellGridModel;
class TWellGridView;

class TGridColumnSizer : public QObject {
    Q_OBJECT
public:
    // Sizes the header's sections to the model's column layout now.
    TGridColumnSizer(TWellGridView& view, TGridHeaderView& header, TWellGridModel& model, QObject* parent = nullptr);

    // The layout lists the columns in the header's visual order, hidden
    // ones marked.
    void syncLayoutFromHeader();
    void applyProportionalWidths();
    // Once the events queued now have run (a resize, a show).
    void applyProportionalWidthsSoon();
    // The widest text among the header, the rows on screen and the rows
    // with the longest texts of all the grid's records.
    void bestFit(int logicalIndex);
    void bestFitAll();
    void removeColumn(int logicalIndex);
    void showColumnChooser(QWidget* parent);
    // The layout with each shown column as wide as it is on the screen now
    // (exports and printing); the layout keeps its own widths, which set the
    // proportions on a resize.
    TColumnLayout shownLayout();

private:
    TWellGridView& m_view;
    TGridHeaderView& m_header;
    TWellGridModel& m_model;
    TColumnLayout& m_layout;
    bool m_applyingWidths = false;
};

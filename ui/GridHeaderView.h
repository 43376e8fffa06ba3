#pragma once
// The grid's column header: a click sorts by the column (a second click
// descending), right-click opens the column menu, and a header dragged down
// out of the header can be dropped on the group-by box.

#include <QHeaderView>
#include <QPoint>

class QMenu;

class TGridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr const char* kFieldMimeType = "application/x-vantrel-grid-field";

    explicit TGridHeaderView(QWidget* parent = nullptr);

    // The menu for a column (logical index), as right-click shows it.
    QMenu* buildMenu(int logicalIndex, QWidget* parent);
    void setGroupByBoxShown(bool shown) { m_groupByBoxShown = shown; }

signals:
    void sortRequested(int logicalIndex, Qt::SortOrder order);
    void clearSortRequested();
    void groupByRequested(int logicalIndex);
    void groupByBoxToggled(bool shown);
    void alignmentRequested(int logicalIndex, Qt::Alignment alignment);
    void removeColumnRequested(int logicalIndex);
    void columnChooserRequested();
    void bestFitRequested(int logicalIndex);
    void bestFitAllRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_pressPos;
    int m_pressSection = -1;
    bool m_groupByBoxShown = false;
};

#pragma once
// The group-by box above the grid: the grouped columns by their alternate
// captions, outermost first; a column header dropped on it groups by that
// column, a column's button removes it from the grouping.

#include <QFrame>
#include <QStringList>
#include <vector>

class QHBoxLayout;
class QLabel;

class TGroupByBox : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kEmptyText = "Drag a column header here to group by that column";

    explicit TGroupByBox(QWidget* parent = nullptr);

    // Shows these columns (logical indexes with their captions).
    void setGrouping(const std::vector<int>& columns, const QStringList& captions);

signals:
    void columnDropped(int logicalIndex);
    void ungroupRequested(int logicalIndex);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QHBoxLayout* m_layout;
    QLabel* m_empty;
    std::vector<QWidget*> m_chips;
};

#pragma once
// The grid's column header: a click sorts by the column (a second click
// descending), right-click opens the column menu, and a header dragged down
// out of the header can be dropped on the group-by box. A caption wider
// than its column wraps after "_" or a blank, and the header grows in
// height to show every line.

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QPoint>
#include <QStringList>
#include <utility>
#include <vector>

class QFontMetrics;
class QMenu;

// The lines of a caption within `width` pixels: breaks after "_" or a
// blank where the line still fits; a piece wider than the whole width ends
// in an ellipsis.
QStringList wrapHeaderCaption(const QString& caption, const QFontMetrics& metrics, int width);

class TGridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr const char* kFieldMimeType = "application/x-vantrel-grid-field";

    explicit TGridHeaderView(QWidget* parent = nullptr);

    // What a section dragged out of the header carries (kFieldMimeType).
    static class QMimeData* dragData(int logicalIndex);

    // The menu for a column (logical index), as right-click shows it.
    QMenu* buildMenu(int logicalIndex, QWidget* parent);
    // The sort shown in the header: an arrow on each sorted column (logical
    // index, order), numbered by its place when there are several.
    void setSortColumns(std::vector<std::pair<int, Qt::SortOrder>> columns);
    const std::vector<std::pair<int, Qt::SortOrder>>& sortColumns() const { return m_sort; }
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
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Where the caption goes in a section of the given rectangle.
    QRect captionRect(int logicalIndex, const QRect& section) const;
    // A section's sort mark and what it leaves for the caption: painting
    // and the header's height use the same room.
    struct SortMark {
        int place = 0; // 1-based place in the sort, 0 when not sorted
        QStyleOptionHeader::SortIndicator indicator = QStyleOptionHeader::None;
        QRect number;  // the place number, beside the arrow (sorts by several)
        QRect caption; // what is left for the caption
    };
    SortMark sortMark(int logicalIndex, const QRect& section, const QFont& font) const;
    // Asks once for the header's height, after everything of this round.
    void requestHeightUpdate();

    std::vector<std::pair<int, Qt::SortOrder>> m_sort;
    QPoint m_pressPos;
    int m_pressSection = -1;
    bool m_groupByBoxShown = false;
    bool m_heightPending = false; // a new height is asked for once the resizing is over
};

/*
 * Draws a horizontal header whose captions wrap onto several lines and whose sort arrows come from
 * a list set by the owner, numbered when several columns sort, instead of Qt's single sort
 * indicator. sortMark works out the arrow, the place number and the room left for the caption, and
 * both paintSection and sectionSizeFromContents use it, so the painted lines and the measured
 * height agree. A resize or a new sort queues one height request, which drops the cached section
 * sizes and asks the parent view to lay itself out again. Right-click builds a menu whose actions
 * only emit signals, and a left press dragged below the header starts a drag carrying the column's
 * logical index.
 */
#include "ui/GridHeaderView.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

TGridHeaderView::TGridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    // Columns can be reordered by dragging sideways; mouseMoveEvent takes over only when the drag
    // leaves the header downwards.
    setSectionsMovable(true);
    setHighlightSections(false);
    // The sort arrows are drawn from m_sort: the header's own indicator
    // marks one column only.
    setSortIndicatorShown(false);
    setTextElideMode(Qt::ElideRight);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A narrower column may need more lines: the header's height follows.
    // Sections resized together (the grid's proportional widths) ask once.
    connect(this, &QHeaderView::sectionResized, this, &TGridHeaderView::requestHeightUpdate);
}

// m_heightPending merges every sectionResized of one event-loop round into a single queued call,
// so a proportional resize of many sections recomputes the height once.
void TGridHeaderView::requestHeightUpdate()
{
    if (orientation() != Qt::Horizontal || m_heightPending)
        return;
    m_heightPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_heightPending = false;
        if (count() > 0)
            headerDataChanged(Qt::Horizontal, 0, count() - 1); // forgets the height it had
        // The view places its header by the header's size hint.
        if (parentWidget())
            QMetaObject::invokeMethod(parentWidget(), "updateGeometries");
    }, Qt::QueuedConnection);
}

void TGridHeaderView::setSortColumns(std::vector<std::pair<int, Qt::SortOrder>> columns)
{
    // The vector's order is the sort's priority: entry 0 is shown as place 1.
    m_sort = std::move(columns);
    // The marks take room from the captions, which may need another line.
    requestHeightUpdate();
    viewport()->update();
}

TGridHeaderView::SortMark TGridHeaderView::sortMark(int logicalIndex, const QRect& section, const QFont& font) const
{
    SortMark mark;
    mark.caption = captionRect(logicalIndex, section);
    // A column listed more than once takes the place of its last entry.
    for (size_t i = 0; i < m_sort.size(); ++i)
        if (m_sort[i].first == logicalIndex)
            mark.place = static_cast<int>(i) + 1;
    if (mark.place == 0)
        return mark;
    // The style draws the arrow, in QHeaderView's terms for the order.
    mark.indicator = m_sort[static_cast<size_t>(mark.place - 1)].second == Qt::AscendingOrder
                         ? QStyleOptionHeader::SortDown
                         : QStyleOptionHeader::SortUp;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = section;
    opt.sortIndicator = mark.indicator;
    const QRect arrow = style()->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
    // The caption stops 2 px before the arrow: with the arrow's left at 180 the caption's right
    // edge is at most 178.
    mark.caption.setRight(std::min(mark.caption.right(), arrow.left() - 2));
    if (m_sort.size() > 1) {
        QFont small = font;
        // 80% of the header font with a 5 pt floor: 9 pt gives 7.2 pt, 6 pt gives 5 pt, and a
        // pixel-sized font (pointSizeF of -1) also gets 5 pt.
        small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.8));
        const int w = QFontMetrics(small).horizontalAdvance(QString::number(mark.place));
        // The number sits 1 px left of the arrow at full section height: a width of 6 with the
        // arrow at 180 spans x 173 to 178, and the caption then ends by 171.
        mark.number = QRect(arrow.left() - w - 1, section.top(), w, section.height());
        mark.caption.setRight(std::min(mark.caption.right(), mark.number.left() - 2));
    }
    return mark;
}

// Splits after each "_" or blank, keeping the break character on the earlier piece, then fills
// lines greedily: "WELL_NAME LONG" gives pieces "WELL_", "NAME ", "LONG", and a width that fits
// only two of them yields "WELL_NAME " and "LONG".
QStringList wrapHeaderCaption(const QString& caption, const QFontMetrics& metrics, int width)
{
    // Pieces that end after a break opportunity.
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'_' || caption[i] == u' ') {
            pieces << caption.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < caption.size())
        pieces << caption.mid(start);
    QStringList lines;
    QString line;
    for (const QString& piece : std::as_const(pieces)) {
        // An empty line always takes the next piece, even one wider than width, so each line holds
        // at least one piece and the loop never stalls.
        if (line.isEmpty() || metrics.horizontalAdvance(line + piece) <= width) {
            line += piece;
            continue;
        }
        lines << line;
        line = piece;
    }
    // An empty caption still gives one empty line, so callers can count lines - 1 extra lines
    // without going negative.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    // A piece wider than the whole column ends in an ellipsis, as cells do.
    for (QString& l : lines)
        if (metrics.horizontalAdvance(l) > width)
            l = metrics.elidedText(l, Qt::ElideRight, width);
    return lines;
}

QRect TGridHeaderView::captionRect(int logicalIndex, const QRect& section) const
{
    // Built from the same style options as painting, so the label room here matches what the style
    // would give its own caption.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = section;
    return style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
}

void TGridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (orientation() != Qt::Horizontal || !rect.isValid()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The style draws the section and its sort arrow; the caption is drawn
    // here, on as many lines as it needs.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    const QString caption = opt.text;
    // With the text cleared the style paints the background and arrow only; the wrapped caption is
    // drawn afterwards.
    opt.text.clear();
    const SortMark mark = sortMark(logicalIndex, rect, painter->font());
    opt.sortIndicator = mark.indicator;
    // The painter goes on to other sections and the style may clip it:
    // its state comes back after each.
    struct Restore {
        QPainter* p;
        explicit Restore(QPainter* painter) : p(painter) { p->save(); }
        ~Restore() { p->restore(); }
    };
    {
        const Restore restore(painter);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    }
    // A second save covers the number and caption drawing, undone when paintSection returns.
    const Restore restore(painter);
    const QRect textRect = mark.caption;
    if (mark.number.isValid()) {
        // The column's place in a sort by several, beside its arrow.
        QFont small = painter->font();
        small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.8));
        painter->save();
        painter->setFont(small);
        painter->setPen(opt.palette.color(QPalette::ButtonText));
        painter->drawText(mark.number, Qt::AlignCenter, QString::number(mark.place));
        painter->restore();
    }
    // Wraps to the width sortMark left, with the painter's font; sectionSizeFromContents measures
    // with the widget's font, and the two agree while the painter carries that font.
    const QStringList lines = wrapHeaderCaption(caption, painter->fontMetrics(), textRect.width());
    painter->setPen(opt.palette.color(QPalette::ButtonText));
    // The horizontal part of the section's alignment is kept, vertical centring is forced, and the
    // lines joined by newlines are laid out by drawText.
    painter->drawText(textRect, int(opt.textAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                      lines.join(QLatin1Char('\n')));
}

QSize TGridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    // Qt's size fits a single caption line; only the height is changed here, by one line spacing
    // per extra line: three lines with a spacing of 15 add 30.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (orientation() != Qt::Horizontal || !model())
        return size;
    const QString caption = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    // The current section width decides the wrapping, so narrowing a column raises the height;
    // this is why sectionResized requests a height update.
    const QRect section(0, 0, sectionSize(logicalIndex), size.height());
    const int lines =
        int(wrapHeaderCaption(caption, fontMetrics(), sortMark(logicalIndex, section, font()).caption.width()).size());
    size.setHeight(size.height() + (lines - 1) * fontMetrics().lineSpacing());
    return size;
}

QMimeData* TGridHeaderView::dragData(int logicalIndex)
{
    // The caller owns the data; in mouseMoveEvent the QDrag takes it over. The payload is the
    // logical index as decimal text.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kFieldMimeType), QByteArray::number(logicalIndex));
    return mime;
}

QMenu* TGridHeaderView::buildMenu(int logical, QWidget* parent)
{
    // The header changes nothing itself: each action emits a signal for the owner, and the menu is
    // a child of parent.
    auto* menu = new QMenu(parent);
    menu->addAction(tr("Sort Ascending"), this, [this, logical] { emit sortRequested(logical, Qt::AscendingOrder); });
    menu->addAction(tr("Sort Descending"), this, [this, logical] { emit sortRequested(logical, Qt::DescendingOrder); });
    menu->addAction(tr("Clear Sorting"), this, [this] { emit clearSortRequested(); });
    menu->addSeparator();
    menu->addAction(tr("Group By This Field"), this, [this, logical] { emit groupByRequested(logical); });
    // The toggle asks for the opposite of m_groupByBoxShown, which changes only through
    // setGroupByBoxShown, so the owner must report the new state back before the next menu.
    QAction* box = menu->addAction(m_groupByBoxShown ? tr("Hide Group By Box") : tr("Group By Box"), this,
                                   [this] { emit groupByBoxToggled(!m_groupByBoxShown); });
    box->setCheckable(true);
    box->setChecked(m_groupByBoxShown);
    menu->addSeparator();
    QMenu* align = menu->addMenu(tr("Alignment"));
    // Read from row 0's TextAlignmentRole; with no model or no rows the value is 0 and no choice
    // is checked.
    const Qt::Alignment current =
        Qt::Alignment(model() ? model()->data(model()->index(0, logical), Qt::TextAlignmentRole).toInt() : 0) &
        Qt::AlignHorizontal_Mask;
    // The action group makes the three alignment choices exclusive.
    auto* group = new QActionGroup(align);
    const struct {
        const char* text;
        Qt::Alignment alignment;
    } choices[] = {{"Align Left", Qt::AlignLeft}, {"Align Right", Qt::AlignRight}, {"Align Center", Qt::AlignHCenter}};
    for (const auto& c : choices) {
        QAction* a = align->addAction(tr(c.text), this,
                                      [this, logical, al = c.alignment] { emit alignmentRequested(logical, al); });
        a->setCheckable(true);
        a->setChecked(current == c.alignment);
        group->addAction(a);
    }
    menu->addSeparator();
    menu->addAction(tr("Remove This Column"), this, [this, logical] { emit removeColumnRequested(logical); });
    menu->addAction(tr("Field Chooser"), this, [this] { emit columnChooserRequested(); });
    menu->addSeparator();
    menu->addAction(tr("Best Fit"), this, [this, logical] { emit bestFitRequested(logical); });
    menu->addAction(tr("Best Fit (all columns)"), this, [this] { emit bestFitAllRequested(); });
    return menu;
}

void TGridHeaderView::contextMenuEvent(QContextMenuEvent* event)
{
    const int logical = logicalIndexAt(event->pos());
    // A click past the last section gives -1 and opens no menu.
    if (logical < 0)
        return;
    QMenu* menu = buildMenu(logical, this);
    // popup does not block, and the menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TGridHeaderView::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position().toPoint();
    // Only a left press can start the group-by drag; any other button clears it.
    m_pressSection = event->button() == Qt::LeftButton ? logicalIndexAt(m_pressPos) : -1;
    QHeaderView::mousePressEvent(event);
}

void TGridHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragged down out of the header: offer the column to the group-by box.
    if (m_pressSection >= 0 && (event->buttons() & Qt::LeftButton) &&
        event->position().y() > height() + QApplication::startDragDistance()) {
        const int section = m_pressSection;
        // Cleared before exec, which blocks until the drop, so moves after it do not start a
        // second drag; the base class does not see this move.
        m_pressSection = -1;
        auto* drag = new QDrag(this);
        drag->setMimeData(dragData(section));
        drag->exec(Qt::CopyAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

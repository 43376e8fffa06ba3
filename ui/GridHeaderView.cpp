#include "ui/GridHeaderView.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

TGridHeaderView::TGridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(true);
    setSortIndicator(-1, Qt::AscendingOrder);
    setTextElideMode(Qt::ElideRight);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QMenu* TGridHeaderView::buildMenu(int logical, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->addAction(tr("Sort Ascending"), this, [this, logical] { emit sortRequested(logical, Qt::AscendingOrder); });
    menu->addAction(tr("Sort Descending"), this, [this, logical] { emit sortRequested(logical, Qt::DescendingOrder); });
    menu->addAction(tr("Clear Sorting"), this, [this] { emit clearSortRequested(); });
    menu->addSeparator();
    menu->addAction(tr("Group By This Field"), this, [this, logical] { emit groupByRequested(logical); });
    QAction* box = menu->addAction(m_groupByBoxShown ? tr("Hide Group By Box") : tr("Group By Box"), this,
                                   [this] { emit groupByBoxToggled(!m_groupByBoxShown); });
    box->setCheckable(true);
    box->setChecked(m_groupByBoxShown);
    menu->addSeparator();
    QMenu* align = menu->addMenu(tr("Alignment"));
    const Qt::Alignment current =
        Qt::Alignment(model() ? model()->data(model()->index(0, logical), Qt::TextAlignmentRole).toInt() : 0) &
        Qt::AlignHorizontal_Mask;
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
    if (logical < 0)
        return;
    QMenu* menu = buildMenu(logical, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TGridHeaderView::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position().toPoint();
    m_pressSection = event->button() == Qt::LeftButton ? logicalIndexAt(m_pressPos) : -1;
    QHeaderView::mousePressEvent(event);
}

void TGridHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragged down out of the header: offer the column to the group-by box.
    if (m_pressSection >= 0 && (event->buttons() & Qt::LeftButton) &&
        event->position().y() > height() + QApplication::startDragDistance()) {
        const int section = m_pressSection;
        m_pressSection = -1;
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(kFieldMimeType), QByteArray::number(section));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

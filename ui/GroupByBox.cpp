/*
 * A frame above the grid that accepts drags carrying the header's field mime data and shows one
 * button (chip) per grouped column. A drop emits columnDropped with the dragged column's index,
 * and a chip's click emits ungroupRequested with its column. setGrouping rebuilds every chip from
 * scratch on each call, and the hint label shows only while no column is grouped.
 */
#include "ui/GroupByBox.h"

#include "ui/GridHeaderView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>

TGroupByBox::TGroupByBox(QWidget* parent) : QFrame(parent), m_layout(new QHBoxLayout(this))
{
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_empty = new QLabel(tr(kEmptyText), this);
    m_empty->setForegroundRole(QPalette::Light);
    m_layout->addWidget(m_empty);
    // The trailing stretch keeps the chips and the hint packed to the left; chips are inserted by
    // index ahead of it.
    m_layout->addStretch();
}

void TGroupByBox::setGrouping(const std::vector<int>& columns, const QStringList& captions)
{
    // A chip's own click can lead here (ungrouping its column), so the chips
    // go when control is back in the event loop, not while Qt is still in
    // their mouse handler.
    for (QWidget* chip : m_chips) {
        m_layout->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    m_empty->setVisible(columns.empty());
    for (size_t i = 0; i < columns.size(); ++i) {
        auto* chip = new QToolButton(this);
        // A caption missing from the list gives an empty string from value(), so that chip shows
        // only the cross.
        chip->setText(captions.value(static_cast<qsizetype>(i)) + QStringLiteral("  \u00D7"));
        chip->setToolTip(tr("Remove the grouping by this column"));
        const int column = columns[i];
        connect(chip, &QToolButton::clicked, this, [this, column] { emit ungroupRequested(column); });
        // Inserting at i keeps the chips in the order of columns and ahead of the hidden hint
        // label and the stretch.
        m_layout->insertWidget(static_cast<int>(i), chip);
        m_chips.push_back(chip);
    }
}

void TGroupByBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags in the header's field format are accepted, so other drops never reach dropEvent.
    if (event->mimeData()->hasFormat(QString::fromLatin1(TGridHeaderView::kFieldMimeType)))
        event->acceptProposedAction();
}

void TGroupByBox::dropEvent(QDropEvent* event)
{
    bool ok = false;
    const int column =
        event->mimeData()->data(QString::fromLatin1(TGridHeaderView::kFieldMimeType)).toInt(&ok);
    // Data that does not parse as an integer leaves the drop unaccepted and emits nothing.
    if (!ok)
        return;
    event->acceptProposedAction();
    emit columnDropped(column);
}

/*
 * Lays out one tool button per Button value, in enum order, with 16x16 icons painted at run time
 * in the palette's button-text colours and painted again when the palette or style changes. A
 * click is forwarded as clicked(Button). Which buttons are enabled is worked out apart from the
 * widget: the static enabling maps a TNavigatorSituation to one flag per button, and setEnabling
 * applies the flags, so the owner fills in the situation and calls both after each change.
 */
#include "ui/GridNavigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

namespace {
// Small drawn icons, so the navigator looks the same under every style.
QPixmap drawnPixmap(TGridNavigator::Button b, const QColor& ink)
{
    // A transparent 16x16 pixmap; every coordinate below lies within it.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    // x is the triangle's left edge; it is 5 px wide and spans y 3 to 13, pointing left or right.
    const auto triangle = [&](double x, bool left) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 5, 3);
            path.lineTo(x, 8);
            path.lineTo(x + 5, 13);
        } else {
            path.moveTo(x, 3);
            path.lineTo(x + 5, 8);
            path.lineTo(x, 13);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    using B = TGridNavigator::Button;
    switch (b) {
    case B::First: p.drawLine(QPointF(4, 3), QPointF(4, 13)); triangle(6, true); break;
    // Triangles at 3 and 8 cover x 3-8 and 8-13 and touch in the middle.
    case B::PriorPage: triangle(3, true); triangle(8, true); break;
    case B::Prior: triangle(5.5, true); break;
    case B::Next: triangle(5.5, false); break;
    case B::NextPage: triangle(3, false); triangle(8, false); break;
    case B::Last: triangle(5, false); p.drawLine(QPointF(12, 3), QPointF(12, 13)); break;
    case B::Insert: p.drawLine(QPointF(8, 3), QPointF(8, 13)); p.drawLine(QPointF(3, 8), QPointF(13, 8)); break;
    case B::Delete: p.drawLine(QPointF(3, 8), QPointF(13, 8)); break;
    case B::Edit:
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
        p.drawLine(QPointF(3, 13), QPointF(5.5, 12.5));
        break;
    case B::Post:
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case B::Cancel: p.drawLine(QPointF(4, 4), QPointF(12, 12)); p.drawLine(QPointF(12, 4), QPointF(4, 12)); break;
    case B::Refresh: {
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree: the arc starts at 60 degrees and runs 290,
        // leaving a 70 degree gap where the arrowhead goes.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 290 * 16);
        p.setBrush(ink);
        QPainterPath head;
        head.moveTo(10, 1.5);
        head.lineTo(13.5, 4.5);
        head.lineTo(9, 6);
        head.closeSubpath();
        p.drawPath(head);
        break;
    }
    case B::SaveBookmark:
    case B::GotoBookmark: {
        QPainterPath mark;
        mark.moveTo(4, 2);
        mark.lineTo(12, 2);
        mark.lineTo(12, 14);
        mark.lineTo(8, 10.5);
        mark.lineTo(4, 14);
        mark.closeSubpath();
        // The same ribbon shape, filled to save and outlined to go to a bookmark.
        if (b == B::GotoBookmark)
            p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
        break;
    }
    case B::Filter: {
        QPainterPath funnel;
        funnel.moveTo(2, 3);
        funnel.lineTo(14, 3);
        funnel.lineTo(9.5, 8.5);
        funnel.lineTo(9.5, 13.5);
        funnel.lineTo(6.5, 12);
        funnel.lineTo(6.5, 8.5);
        funnel.closeSubpath();
        p.drawPath(funnel);
        break;
    }
    // Gives a blank pixmap.
    case B::kButtonCount: break;
    }
    return pm;
}

// Drawn once in the text colour and once in the disabled text colour.
QIcon drawnIcon(TGridNavigator::Button b, const QPalette& palette)
{
    QIcon icon;
    // A disabled button shows the Disabled pixmap, so disabled buttons look dimmed without any
    // style's help.
    icon.addPixmap(drawnPixmap(b, palette.color(QPalette::Active, QPalette::ButtonText)), QIcon::Normal);
    icon.addPixmap(drawnPixmap(b, palette.color(QPalette::Disabled, QPalette::ButtonText)), QIcon::Disabled);
    return icon;
}
} // namespace

QString TGridNavigator::hint(Button b)
{
    switch (b) {
    case First: return tr("First");
    case PriorPage: return tr("Prior Page");
    case Prior: return tr("Prior");
    case Next: return tr("Next");
    case NextPage: return tr("Next Page");
    case Last: return tr("Last");
    case Insert: return tr("Insert");
    case Delete: return tr("Delete");
    case Edit: return tr("Edit");
    case Post: return tr("Post");
    case Cancel: return tr("Cancel");
    case Refresh: return tr("Refresh");
    case SaveBookmark: return tr("Save Bookmark");
    case GotoBookmark: return tr("Goto Bookmark");
    case Filter: return tr("Filter");
    case kButtonCount: break;
    }
    return {};
}

TGridNavigator::TGridNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    // i equals the Button value, so m_buttons is indexed by Button.
    for (int i = 0; i < kButtonCount; ++i) {
        const auto b = static_cast<Button>(i);
        auto* button = new QToolButton(this);
        button->setIcon(drawnIcon(b, palette()));
        button->setToolTip(hint(b));
        button->setAutoRaise(true);
        // A click never moves keyboard focus onto the button.
        button->setFocusPolicy(Qt::NoFocus);
        // The object name is the tooltip without blanks ("Prior Page" gives "PriorPage"), and it
        // follows any installed translation of that text.
        button->setObjectName(hint(b).remove(QLatin1Char(' ')));
        connect(button, &QToolButton::clicked, this, [this, b] { emit clicked(b); });
        m_buttons[static_cast<size_t>(i)] = button;
        layout->addWidget(button);
        // A 6 px gap after Last, Cancel, Refresh and GotoBookmark splits the row into moves,
        // edits, refresh, bookmarks and filter.
        if (b == Last || b == Cancel || b == Refresh || b == GotoBookmark)
            layout->addSpacing(6);
    }
    layout->addStretch();
}

void TGridNavigator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new skin brings new colours: the icons are drawn again in them.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        for (int i = 0; i < kButtonCount; ++i)
            m_buttons[static_cast<size_t>(i)]->setIcon(drawnIcon(static_cast<Button>(i), palette()));
}

void TGridNavigator::setEnabled(Button b, bool enabled)
{
    // b must be below kButtonCount; the index is not checked.
    m_buttons[static_cast<size_t>(b)]->setEnabled(enabled);
}

std::array<bool, TGridNavigator::kButtonCount> TGridNavigator::enabling(const TNavigatorSituation& s)
{
    // Value-initialised, so every flag starts false.
    std::array<bool, kButtonCount> e{};
    // With 10 rows and the new item row first (firstRow 1): row 5 or no current row enables First,
    // while rows 0 and 1 do not.
    e[First] = s.row > s.firstRow || (s.row < 0 && s.rows > s.firstRow);
    e[PriorPage] = s.row > s.firstRow;
    e[Prior] = s.row > s.firstRow;
    // With 10 rows, Next is off on row 9 and with no current row.
    e[Next] = s.row >= 0 && s.row < s.rows - 1;
    e[NextPage] = s.row >= 0 && s.row < s.rows - 1;
    // Off on the last row, on with no current row as long as there is a row past the new item row.
    e[Last] = s.rows > s.firstRow && s.row != s.rows - 1;
    e[Insert] = s.active;
    // Delete also serves to drop a record still being inserted, which has no stored row.
    e[Delete] = s.onRecord || s.inserting;
    e[Edit] = s.onRecord && !s.pending;
    e[Post] = s.pending;
    e[Cancel] = s.pending;
    e[Refresh] = s.active;
    e[SaveBookmark] = s.onRecord;
    e[GotoBookmark] = s.bookmarkFound;
    e[Filter] = s.active;
    return e;
}

// Takes flags in Button order, as enabling returns them.
void TGridNavigator::setEnabling(const std::array<bool, kButtonCount>& enabled)
{
    for (int b = 0; b < kButtonCount; ++b)
        setEnabled(Button(b), enabled[static_cast<size_t>(b)]);
}

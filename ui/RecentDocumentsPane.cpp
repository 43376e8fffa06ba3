/*
 * Builds one row for each recent-files entry that fits the pane's height. Each row is a flat name
 * button carrying its accelerator, plus a checkable pin button. The constructor connects rebuild
 * to the list's changed signal, so the rows are torn down and recreated when the list changes and
 * on setTextColour. A resize rebuilds only when the set of entries that fit changes. m_shown keeps
 * the entry indexes of the current rows. Keys typed into the pane, or into any control of its
 * top-level window that lets a key pass, are matched against the shown accelerators and turned
 * into itemClicked.
 */
#include "ui/RecentDocumentsPane.h"

#include "ui/RecentFiles.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowSpacing = 2;
constexpr int kMargin = 4;

// Names read as a list, left-aligned, and light up under the mouse in the
// skin's highlight.
const QString kEntryStyle = QStringLiteral(
    "QPushButton { text-align: left; padding: 2px 6px; border: none; background: transparent; color: %1; }"
    "QPushButton:hover, QPushButton:focus { background: palette(highlight); color: palette(highlighted-text);"
    " border-radius: 2px; }");

// A drawing pin: upright when pinned, tilted when not.
QIcon pinIcon(bool pinned, const QColor& colour)
{
    // Drawn at 32x32 around its centre so the tilt turns it in place; the pane shows it at 14x14.
    // The needle lies below the centre, and the collar, shaft and head above it.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    // Turned 45 degrees counter-clockwise for an unpinned entry.
    if (!pinned)
        p.rotate(-45);
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 4), QPointF(0, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(-7, 0, 14, 5), 1.5, 1.5);
    p.drawRect(QRectF(-4, -11, 8, 12));
    p.drawRoundedRect(QRectF(-7, -14, 14, 4), 1.5, 1.5);
    return QIcon(pixmap);
}

} // namespace

// The pane keeps a reference to list, so the list must outlive it. Names and pins start in the
// palette's window text colour until setTextColour is called.
TRecentDocumentsPane::TRecentDocumentsPane(TRecentFiles& list, QWidget* parent)
    : QWidget(parent), m_list(list), m_rows(new QVBoxLayout), m_textColour(palette().color(QPalette::WindowText))
{
    setObjectName(QStringLiteral("RecentDocumentsPane"));
    setFocusPolicy(Qt::StrongFocus);

    // Rows go in m_rows, above a stretch that takes the spare height, so the rows pack at the top.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kMargin, 0, kMargin);
    layout->setSpacing(0);
    m_rows->setSpacing(kRowSpacing);
    layout->addLayout(m_rows);
    layout->addStretch(1);
    // The pane takes the height it is given and shows the rows that fit
    // (rebuilt on resize), so the rows must not hold it open.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // The Ignored vertical policy lets the parent give any height, even less than one row;
    // rowCapacity then comes to zero.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    // Connected before the first rebuild, so every change to the list redoes the rows.
    connect(&m_list, &TRecentFiles::changed, this, &TRecentDocumentsPane::rebuild);
    rebuild();
}

int TRecentDocumentsPane::rowHeight() const
{
    // Ten pixels over the font's line height; used both for the name button's height and for the
    // square pin.
    return fontMetrics().height() + 10;
}

int TRecentDocumentsPane::rowCapacity() const
{
    const int available = height() - 2 * kMargin;
    // n rows take n row heights plus n-1 spacings, hence one spacing added to the available
    // height. Example: height 100 and a 16-pixel font give available 92, row 26, and (92+2)/(26+2)
    // = 3 rows; a pane shorter than its margins gives 0.
    return std::max(0, (available + kRowSpacing) / (rowHeight() + kRowSpacing));
}

QSize TRecentDocumentsPane::sizeHint() const
{
    // 300 wide, and a height at which rowCapacity comes to exactly nine rows, because the one
    // extra spacing is lost in the integer division.
    return {300, 2 * kMargin + 9 * (rowHeight() + kRowSpacing)};
}

void TRecentDocumentsPane::setTextColour(const QColor& colour)
{
    // Only stored; rebuild recreates every row so the style sheet and pin icons pick up the
    // colour.
    m_textColour = colour;
    rebuild();
}

QList<int> TRecentDocumentsPane::entriesToShow(const QList<bool>& pinned, int capacity)
{
    const int count = int(pinned.size());
    QList<int> shown;
    // When everything fits, all entries show whatever their pins. A capacity of zero or less with
    // a non-empty list shows nothing, since room never exceeds zero.
    if (count <= capacity) {
        for (int i = 0; i < count; ++i)
            shown.append(i);
        return shown;
    }
    // Pinned rows first claim room, then the newest unpinned ones fill it.
    QList<bool> take(count, false);
    int room = capacity;
    // If pinned entries outnumber the room, the earliest pinned ones win.
    for (int i = 0; i < count && room > 0; ++i)
        if (pinned[i]) {
            take[i] = true;
            --room;
        }
    // Second pass: unpinned entries from index 0, the newest, until room runs out. Example: pins
    // [no, no, yes, no, yes] with capacity 3 take 2 and 4, then 0, giving [0, 2, 4].
    for (int i = 0; i < count && room > 0; ++i)
        if (!take[i]) {
            take[i] = true;
            --room;
        }
    // Collected in list order, so pinned rows keep their place among the others rather than moving
    // to the top.
    for (int i = 0; i < count; ++i)
        if (take[i])
            shown.append(i);
    return shown;
}

void TRecentDocumentsPane::rebuild()
{
    // Each old row is taken out of m_rows and its widget scheduled for deletion; the layout item
    // itself is deleted at once.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    QList<bool> pinned;
    for (int i = 0; i < m_list.count(); ++i)
        pinned.append(m_list.isPinned(i));
    // The pin flags are read afresh from the list on each build, so m_shown matches the list as it
    // is now.
    m_shown = entriesToShow(pinned, rowCapacity());

    // %1 of the style becomes the colour's #rrggbb name, shared by every row of this build.
    const QString entryStyle = kEntryStyle.arg(m_textColour.name());
    for (int index : std::as_const(m_shown)) {
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(2);

        auto* name = new QPushButton(row);
        name->setObjectName(QStringLiteral("RecentEntry%1").arg(index));
        const QString accelerator = recentFileAccelerator(index);
        QString shownName = recentFileDisplayName(m_list.path(index));
        // A literal & in a file name is doubled so the button shows it instead of taking it as a
        // mnemonic. Example: entry 0 for 'R&D.txt' gets the text '&1  R&&D', shown as '1  R&D'
        // with 1 as its mnemonic.
        shownName.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Entries past the last accelerator get four spaces in its place.
        name->setText(accelerator.isEmpty() ? QStringLiteral("    ") + shownName
                                            : QLatin1Char('&') + accelerator + QStringLiteral("  ") + shownName);
        name->setToolTip(m_list.path(index));
        name->setFlat(true);
        // Reached with the arrows from the menu's items (TApplicationMenu).
        name->setFocusPolicy(Qt::TabFocus);
        name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        name->setFixedHeight(rowHeight());
        name->setStyleSheet(entryStyle);
        // index is captured as of this build; because any list change rebuilds, it stays the entry
        // shown on this row.
        connect(name, &QPushButton::clicked, this, [this, index] { emit itemClicked(index); });

        auto* pin = new QToolButton(row);
        pin->setObjectName(QStringLiteral("RecentPin%1").arg(index));
        pin->setCheckable(true);
        // The checked state and icon come from the list at build time; the icon changes by the
        // rebuild that a toggle triggers, not here.
        pin->setChecked(m_list.isPinned(index));
        pin->setAutoRaise(true);
        pin->setIcon(pinIcon(m_list.isPinned(index), m_textColour));
        pin->setIconSize(QSize(14, 14));
        pin->setFocusPolicy(Qt::NoFocus);
        pin->setFixedSize(rowHeight(), rowHeight());
        pin->setToolTip(m_list.isPinned(index) ? tr("Unpin this item from the list")
                                               : tr("Pin this item to the list"));
        // The toggle rebuilds the rows; the old buttons go by deleteLater.
        connect(pin, &QToolButton::toggled, this, [this, index](bool on) { m_list.setPinned(index, on); });

        rowLayout->addWidget(name, 1);
        rowLayout->addWidget(pin);
        m_rows->addWidget(row);
    }
}

void TRecentDocumentsPane::resizeEvent(QResizeEvent* event)
{
    // Recomputes which entries fit and rebuilds only when that set differs, so a resize that
    // neither gains nor loses a row keeps the existing widgets.
    QWidget::resizeEvent(event);
    QList<bool> pinned;
    for (int i = 0; i < m_list.count(); ++i)
        pinned.append(m_list.isPinned(i));
    if (entriesToShow(pinned, rowCapacity()) != m_shown)
        rebuild();
}

bool TRecentDocumentsPane::clickAccelerator(const QKeyEvent& event)
{
    // Upper-cased so typing a or A both match accelerator A; the text must be exactly one
    // character.
    const QString text = event.text().toUpper();
    // Shift is not excluded, so shifted keys still match; any key held with Ctrl, Alt or Meta is
    // left to others.
    if (text.size() != 1 || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Only shown rows count, so an entry hidden for lack of room cannot be opened by its key.
    for (int index : std::as_const(m_shown)) {
        if (recentFileAccelerator(index) == text) {
            emit itemClicked(index);
            return true;
        }
    }
    return false;
}

void TRecentDocumentsPane::keyPressEvent(QKeyEvent* event)
{
    if (!clickAccelerator(*event))
        QWidget::keyPressEvent(event);
}

void TRecentDocumentsPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A top-level pane needs only keyPressEvent; otherwise the window is watched as well, set up
    // on every show.
    if (window() != this)
        window()->installEventFilter(this);
}

// Consumes a key press reaching the window only while the pane is visible and the key matched a
// shown entry; anything else goes on to the default filter.
bool TRecentDocumentsPane::eventFilter(QObject* watched, QEvent* event)
{
    // A key the focused control leaves alone travels up to the window.
    if (watched == window() && isVisible() && event->type() == QEvent::KeyPress
        && clickAccelerator(*static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

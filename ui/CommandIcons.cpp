/*
 * Maps a command's object name to an icon through a fixed table. Each entry gives the command an
 * icon-theme name and a fallback. The desktop theme's icon is used when the theme has it;
 * otherwise the fallback builds one from the style's standard pixmaps, a painted swatch or gear,
 * or the printer icon. Names not in the table get an empty icon. The application icon is assembled
 * from resource bitmaps of fixed sizes.
 */
#include "ui/CommandIcons.h"

#include "output/PrinterIcon.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <functional>

namespace {

// Paints a rounded square at 4,4 with sides of 24, shaded from light at the top to dark at the
// bottom and outlined in a darker shade of dark. A translucent white line near the top acts as a
// highlight.
QIcon swatch(const QColor& light, const QColor& dark)
{
    return drawnIcon([=](QPainter& p) {
        QLinearGradient fill(0, 4, 0, 28);
        fill.setColorAt(0, light);
        fill.setColorAt(1, dark);
        p.setPen(QPen(dark.darker(140), 1.2));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 5, 5);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        p.drawLine(QPointF(8, 9), QPointF(24, 9));
    });
}

// Builds eight teeth, each a small rounded rectangle above the centre rotated in 45-degree steps,
// and joins them with a disc of radius 10. simplified() merges the overlapping shapes into one
// outline before a radius-4 hole is cut out.
QIcon gearIcon()
{
    return drawnIcon([](QPainter& p) {
        // Coordinates become relative to 16,16 so that each tooth's rotation turns about that
        // point.
        p.translate(16, 16);
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-3, -14, 6, 8), 1, 1);
            gear.addPath(QTransform().rotate(i * 45).map(tooth));
        }
        gear.addEllipse(QPointF(0, 0), 10, 10);
        gear = gear.simplified();
        QPainterPath hole;
        hole.addEllipse(QPointF(0, 0), 4, 4);
        QLinearGradient fill(0, -14, 0, 14);
        fill.setColorAt(0, QColor(150, 160, 175));
        fill.setColorAt(1, QColor(80, 90, 105));
        p.setPen(QPen(QColor(60, 66, 78), 1));
        p.setBrush(fill);
        p.drawPath(gear.subtracted(hole));
    });
}

QIcon standard(QStyle::StandardPixmap pixmap)
{
    // When no application style is available, an empty icon is returned instead.
    return QApplication::style() ? QApplication::style()->standardIcon(pixmap) : QIcon();
}

} // namespace

QIcon commandIcon(const QString& commandName)
{
    struct Entry {
        const char* command;
        const char* themeName;
        std::function<QIcon()> fallback;
    };
    // The table is built once, on the first call; a fallback runs each time its command is looked
    // up without a theme icon.
    static const Entry entries[] = {
        {"FileNewLargeButton", "document-new", [] { return standard(QStyle::SP_FileIcon); }},
        {"FileOpenLargeButton", "document-open", [] { return standard(QStyle::SP_DialogOpenButton); }},
        {"FileSaveLargeButton", "document-save", [] { return standard(QStyle::SP_DialogSaveButton); }},
        {"PrintLargeButton", "document-print", printerIcon},
        {"FileExitLargeButton", "application-exit", [] { return standard(QStyle::SP_DialogCloseButton); }},
        {"HelpLargeButton", "help-contents", [] { return standard(QStyle::SP_DialogHelpButton); }},
        {"AboutLargeButton", "help-about", [] { return standard(QStyle::SP_MessageBoxInformation); }},
        {"PreferencesLargeButton", "preferences-system", gearIcon},
        {"EditUndoLargeButton", "edit-undo", [] { return standard(QStyle::SP_ArrowBack); }},
        {"EditRedoLargeButton", "edit-redo", [] { return standard(QStyle::SP_ArrowForward); }},
        // The scheme buttons show the scheme's colour, not a theme icon.
        {"SilverSchemeLargeButton", nullptr, [] { return swatch(QColor(236, 239, 243), QColor(160, 168, 180)); }},
        {"BlueSchemeLargeButton", nullptr, [] { return swatch(QColor(214, 230, 250), QColor(90, 140, 205)); }},
        {"BlackSchemeLargeButton", nullptr, [] { return swatch(QColor(110, 110, 115), QColor(25, 25, 28)); }},
    };
    for (const Entry& entry : entries) {
        if (commandName != QLatin1String(entry.command))
            continue;
        // Entries with a null theme name skip the theme and always use their fallback.
        if (entry.themeName && QIcon::hasThemeIcon(QString::fromLatin1(entry.themeName)))
            return QIcon::fromTheme(QString::fromLatin1(entry.themeName));
        return entry.fallback();
    }
    return {};
}

QIcon applicationIcon()
{
    // The program's own drawing (icons/vantrel.svg), rendered once per size
    // so small sizes stay crisp.
    QIcon icon;
    // Each size is registered with its own file, so QIcon can pick the matching bitmap for a
    // requested size instead of scaling one.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/vantrel-%1.png").arg(size), QSize(size, size));
    return icon;
}

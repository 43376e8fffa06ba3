/*
 * Builds icons by running one paint routine at each listed pixel size, scaled so the routine
 * always draws on a 32 by 32 canvas. printerIcon paints a grey body, paper above and below it, and
 * a green light in that space.
 */
#include "output/PrinterIcon.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

QIcon drawnIcon(const std::function<void(QPainter&)>& paint)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At 16 pixels the scale is 0.5, so the 26-unit body spans 13 pixels; at 256 it is 8.
        painter.scale(size / 32.0, size / 32.0);
        paint(painter);
        // The painter is ended before the pixmap is handed to the icon, so all drawing is finished
        // first.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon printerIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(80, 80, 80), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        QLinearGradient body(0, 11, 0, 24);
        body.setColorAt(0, QColor(170, 174, 180));
        body.setColorAt(1, QColor(110, 114, 120));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2.5, 2.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 19, 16, 10));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 200, 90));
        p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
    });
}

#pragma once
// A printer, drawn: the Print command and the preview's Print button show it
// where the desktop's icon theme has none.

#include <QIcon>

#include <functional>

class QPainter;

// An icon at the usual sizes, each drawn by paint on a 32 x 32 canvas.
QIcon drawnIcon(const std::function<void(QPainter&)>& paint);

QIcon printerIcon();

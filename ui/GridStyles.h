#pragma once
// The cell styles the grid is painted with under the current skin, as the
// plain values that exports and printing take.

#include "output/GridSource.h"

class QWidget;

// Styles of the grid as the widget paints it now: its palette (set by the
// skin) and its font.
TGridStyles currentGridStyles(const QWidget& grid);

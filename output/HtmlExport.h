#pragma once
// The grid as an HTML 4 page: one CSS class per distinct cell style, a width
// row, then one table row per exported row with the cells' texts escaped.

#include "output/GridSource.h"

#include <QString>

void ExportGridToHTML(const QString& path, const IGridSource& grid);

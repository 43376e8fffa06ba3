#pragma once
// The grid as delimited text: Windows-1252, a header line first, CR LF after
// every line. A field holding the separator, a double quote, CR or LF is
// enclosed in double quotes with its quotes doubled, so every reader finds
// the same fields; all other fields are written as they are.

#include "output/GridSource.h"

#include <QString>

void ExportGridToText(const QString& path, const IGridSource& grid, char separator);

#pragma once
// The five exports by the chosen path's last three characters, and what the
// caller tells the user afterwards.

#include "output/ExcelExport.h"
#include "output/GridSource.h"

#include <QString>
#include <optional>

enum class TExportKind { Excel, Csv, Tab, Xml, Html };

// "XLS", "CSV", "TAB", "XML" or "HTM" at the end of the path, in any letter
// case; nothing for any other ending (the path is then a deliverable).
std::optional<TExportKind> exportKindForPath(const QString& path);

// The lower-case extension each export gives its file.
QString exportExtension(TExportKind kind);

struct TExportResult {
    QString fileName;          // the file written, after the name rule
    TExcelExportResult excel;  // for a workbook: what did not fit
};

struct TExportOptions {
    // The short date pattern the grid shows dates in (RegionalSettings);
    // workbooks format their date cells alike.
    QString shortDatePattern;
};

// Writes the grid to chosenPath with its extension replaced; raises
// EVantrelError when the file cannot be written.
TExportResult exportGrid(TExportKind kind, const QString& chosenPath, const IGridSource& grid,
                         const TExportOptions& options = {});

// The note for the user when a workbook could not hold every row or column;
// empty when nothing was left out.
QString excelCutMessage(const TExportResult& result);

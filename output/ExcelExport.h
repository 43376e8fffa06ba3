#pragma once
// The grid as an Excel 97-2003 workbook: a compound document (written by
// libgsf) holding one BIFF8 Workbook stream with one worksheet named after
// the file. Dates, measurements and texts are written as typed cells.

#include "output/GridSource.h"

#include <QByteArray>
#include <QDate>
#include <QString>

struct TExcelExportResult {
    int rowsWritten = 0;       // the header row included
    int recordsLeftOut = 0;    // records beyond the worksheet's last row
    int groupRowsLeftOut = 0;
    int columnsLeftOut = 0;    // columns beyond the worksheet's last column
    bool cut() const { return recordsLeftOut > 0 || groupRowsLeftOut > 0 || columnsLeftOut > 0; }
};

inline constexpr int kExcelMaxRows = 65536;
inline constexpr int kExcelMaxColumns = 256;

// dateFormat is the number format of date cells (see excelDateFormat).
TExcelExportResult ExportGridToExcel(const QString& path, const IGridSource& grid, const QString& dateFormat);

// The BIFF8 Workbook stream alone.
QByteArray excelWorkbookStream(const QString& sheetName, const IGridSource& grid, const QString& dateFormat,
                               TExcelExportResult* result);

// The date cells' number format for the grid's short date pattern (d, dd,
// M, MM, yy, yyyy and separators), so the sheet shows dates as the grid
// does: M/d/yyyy gives m/d/yyyy, dd.MM.yyyy gives dd.mm.yyyy. Without a
// pattern, ISO order.
QString excelDateFormat(const QString& shortDatePattern);

// A worksheet name: at most 31 characters, none of []:*?/\ , no apostrophe
// at either end, never empty.
QString excelSheetName(const QString& title);

// The spreadsheet's day number for a date: days since 1899-12-30, one lower
// for days 1 to 60, where the spreadsheet counts a 29 February 1900.
double excelDateSerial(QDate date);

/*
 * Picks an export from the path's ending, gives the file the matching extension, hands it to that
 * format's writer and, for workbooks, turns what did not fit into a note for the user. Only the
 * Excel writer reports back; for every other kind the excel part of the result stays zero, so
 * excelCutMessage gives an empty note.
 */
#include "output/GridExport.h"

#include "output/ExportFile.h"
#include "output/HtmlExport.h"
#include "output/TextExport.h"
#include "output/XmlExport.h"

#include <QDir>
#include <QLocale>

std::optional<TExportKind> exportKindForPath(const QString& path)
{
    // The test is on the last three characters, not on a dotted extension: "Report.xls" and
    // "reportxls" both give Excel, while "page.html" ends in "TML" and gives nothing.
    QString last = path.right(3);
    // Only a to z change case, as in the rest of the program's name tests.
    for (QChar& c : last)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    if (last == u"XLS")
        return TExportKind::Excel;
    if (last == u"CSV")
        return TExportKind::Csv;
    if (last == u"TAB")
        return TExportKind::Tab;
    if (last == u"XML")
        return TExportKind::Xml;
    if (last == u"HTM")
        return TExportKind::Html;
    return std::nullopt;
}

QString exportExtension(TExportKind kind)
{
    switch (kind) {
    case TExportKind::Excel: return QStringLiteral("xls");
    case TExportKind::Csv: return QStringLiteral("csv");
    case TExportKind::Tab: return QStringLiteral("tab");
    case TExportKind::Xml: return QStringLiteral("xml");
    case TExportKind::Html: return QStringLiteral("htm");
    }
    return {};
}

TExportResult exportGrid(TExportKind kind, const QString& chosenPath, const IGridSource& grid, const TExportOptions& options)
{
    TExportResult result;
    // With Csv, "data.CSV" becomes "data.csv" and "data" becomes "data.csv".
    result.fileName = exportFileName(chosenPath, exportExtension(kind));
    switch (kind) {
    case TExportKind::Excel: result.excel = ExportGridToExcel(result.fileName, grid, excelDateFormat(options.shortDatePattern)); break;
    case TExportKind::Csv: ExportGridToText(result.fileName, grid, ','); break;
    case TExportKind::Tab: ExportGridToText(result.fileName, grid, '\t'); break;
    case TExportKind::Xml: ExportGridToXML(result.fileName, grid); break;
    case TExportKind::Html: ExportGridToHTML(result.fileName, grid); break;
    }
    return result;
}

QString excelCutMessage(const TExportResult& result)
{
    const TExcelExportResult& e = result.excel;
    if (!e.cut())
        return {};
    QLocale c = QLocale::c();
    c.setNumberOptions({}); // with thousands separators: 65,536
    QStringList parts;
    // count(1, ...) gives "1 record"; count(70000, ...) gives "70,000 records".
    const auto count = [&c](int n, const char* one, const char* many) {
        return n == 1 ? QStringLiteral("1 ") + QLatin1String(one) : c.toString(n) + QLatin1Char(' ') + QLatin1String(many);
    };
    // Records and group rows share one verb through their sum: 1 record and 1 group row read "were
    // left out".
    const auto leftOut = [](int n) { return n == 1 ? QStringLiteral("was left out") : QStringLiteral("were left out"); };
    if (e.recordsLeftOut > 0 || e.groupRowsLeftOut > 0) {
        QStringList rows;
        if (e.recordsLeftOut > 0)
            rows << count(e.recordsLeftOut, "record", "records");
        if (e.groupRowsLeftOut > 0)
            rows << count(e.groupRowsLeftOut, "group row", "group rows");
        parts << QStringLiteral("%1 did not fit and %2 (a worksheet holds at most %3 rows)")
                     .arg(rows.join(QStringLiteral(" and ")), leftOut(e.recordsLeftOut + e.groupRowsLeftOut),
                          c.toString(kExcelMaxRows));
    }
    if (e.columnsLeftOut > 0)
        parts << QStringLiteral("%1 did not fit and %2 (a worksheet holds at most %3 columns)")
                     .arg(count(e.columnsLeftOut, "column", "columns"), leftOut(e.columnsLeftOut), c.toString(kExcelMaxColumns));
    // Example: "The workbook C:\out\data.xls was written, but 4,464 records did not fit and were
    // left out (a worksheet holds at most 65,536 rows)."
    return QStringLiteral("The workbook %1 was written, but %2.")
        .arg(QDir::toNativeSeparators(result.fileName), parts.join(QStringLiteral("; ")));
}

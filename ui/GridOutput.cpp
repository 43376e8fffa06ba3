/*
 * Builds a fresh grid source from the grid's current view and its skin styles for each export or
 * preview, so each call sees the grid as it stands. The print component is a child of this object,
 * which is a child of the window. printPreview lends the source to the report link only for the
 * modal preview, and a scope guard clears it however Preview returns.
 */
#include "ui/GridOutput.h"

#include "output/ComponentPrinter.h"
#include "output/GridExport.h"
#include "records/WellTable.h"
#include "ui/GridStyles.h"
#include "ui/WellGrid.h"
#include "ui/WellGridView.h"

#include <QWidget>

TGridOutput::TGridOutput(TWellGrid& grid, const TWellTable& table, IUserDialogs& dialogs, QWidget& window)
    : QObject(&window)
    , m_grid(grid)
    , m_table(table)
    , m_dialogs(dialogs)
    , m_window(window)
    , ComponentPrinter(new TComponentPrinter(this))
{
    ComponentPrinter->setObjectName(QStringLiteral("ComponentPrinter"));
}

std::unique_ptr<IGridSource> TGridOutput::gridSource()
{
    return m_grid.gridSource(currentGridStyles(*m_grid.cxGrid1DBTableView1));
}

QString TGridOutput::exportGrid(const QString& path, TExportKind kind)
{
    const std::unique_ptr<IGridSource> grid = gridSource();
    const TExportResult result = ::exportGrid(kind, path, *grid, {m_table.regional().shortDatePattern()});
    return excelCutMessage(result);
}

void TGridOutput::printPreview()
{
    const std::unique_ptr<IGridSource> source = gridSource();
    ComponentPrinter->CurrentLink = &ComponentPrinter->ComponentPrinterLink1;
    struct SourceScope {
        TGridReportLink& link;
        ~SourceScope() { link.setSource(nullptr); }
    } scope{*ComponentPrinter->CurrentLink};
    scope.link.setSource(source.get());
    ComponentPrinter->Preview(&m_window, m_dialogs);
}

#pragma once
// Exports and the print preview of what the grid shows, as the user
// arranged it (sort, filter, groups, columns), in the styles the skin
// paints it with. The print component lives as long as the window, so a
// page setup made in one preview holds for the next.

#include <QObject>
#include <QString>
#include <memory>

enum class TExportKind;
class IGridSource;
class IUserDialogs;
class QWidget;
class TComponentPrinter;
class TWellGrid;
class TWellTable;

class TGridOutput : public QObject {
    Q_OBJECT
public:
    // The preview opens over window and tells the user through dialogs.
    TGridOutput(TWellGrid& grid, const TWellTable& table, IUserDialogs& dialogs, QWidget& window);

    // Writes the export; answers what a workbook could not hold, or an
    // empty text. Every group is expanded first, in the grid too.
    QString exportGrid(const QString& path, TExportKind kind);
    // The grid's report in the print preview, modal; the report reads the
    // rows only while the preview is open.
    void printPreview();

private:
    std::unique_ptr<IGridSource> gridSource();

    TWellGrid& m_grid;
    const TWellTable& m_table;
    IUserDialogs& m_dialogs;
    QWidget& m_window;
    // The print component with its grid report link.
    TComponentPrinter* ComponentPrinter;
};

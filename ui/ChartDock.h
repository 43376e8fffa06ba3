#pragma once
// The chart pane docked in the window and tied to its grid: the pane
// follows the grid's current record, and a clicked point makes its record
// the grid's current one.

class IUserDialogs;
class QMainWindow;
class TChartPane;
class TWellGrid;
class TWellTable;

class QAction;

// The pane, docked under the grid and hidden until shown.
TChartPane* addChartPane(QMainWindow& window, TWellGrid& grid, const TWellTable& table, IUserDialogs& dialogs);

// The Chart command: shows the pane while command is checked, making it
// the first time (pane null), two fifths of the window's height so the axes
// have room; closing the dock with its own button unchecks the command.
void showChartPane(TChartPane*& pane, QAction& command, QMainWindow& window, TWellGrid& grid, const TWellTable& table,
                   IUserDialogs& dialogs);

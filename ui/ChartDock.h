#pragma once
// The chart pane docked in the window and tied to its grid: the pane
// follows the grid's current record, and a clicked point makes its record
// the grid's current one.

class IUserDialogs;
class QMainWindow;
class TChartPane;
class TWellGrid;
class TWellTable;

// The pane, docked under the grid and hidden until shown.
TChartPane* addChartPane(QMainWindow& window, TWellGrid& grid, const TWellTable& table, IUserDialogs& dialogs);

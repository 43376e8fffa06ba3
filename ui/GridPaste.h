#pragma once
// Ctrl+V in the grid outside a cell editor: the clipboard's text pasted as
// records. A caption line names the columns (field names or the grid's
// captions); without one the cells go to the visible columns from the
// current one. With one cell current the lines become new records; with
// several rows selected they overwrite those records, top to bottom, from
// the first visible column; with cells stretched within one row
// (TRowCellRange) the first line overwrites those cells of that record.
// Refused records, lines beyond the selected records and cells beyond the
// stretched ones are told in the report bar, details one click away; the
// paste is one undo step. Progress shows after a second of work.

#include <QObject>

class QWidget;
class TOpenReportBar;
class TVantrelDM;
class TWellGrid;

class TGridPaste : public QObject {
    Q_OBJECT
public:
    TGridPaste(TVantrelDM& dm, TWellGrid& grid, TOpenReportBar& report, QObject* parent);

    // Pastes the clipboard's text; false when nothing was pasted (no text,
    // or a pending record refused to post).
    bool paste();

signals:
    // Records were stored.
    void documentChanged();

private:
    TVantrelDM& m_dm;
    TWellGrid& m_grid;
    TOpenReportBar& m_report;
};

#pragma once
// The main window's status bar: the record count on the right, and on the
// left for a while what a command did ("Saved NAME", "Exported NAME") or
// why the recovery copy could not be written.

#include <QStatusBar>
#include <QString>

class QLabel;
class TDocumentRecovery;
class TWellGrid;
class TWellTable;

class TMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // The count follows whatever changes the rows the grid shows: loads,
    // edits, filters.
    TMainStatusBar(const TWellTable& table, TWellGrid& grid, QWidget* parent = nullptr);

    // "5 records", "1 record", "3 of 5 records shown".
    static QString recordCountText(int total, int shown);
    void showRecordCount();
    // what and the file's name ("Saved copy.zip"), for five seconds.
    void showDone(const QString& what, const QString& path);
    // A copy that could not be written is told until the next one is.
    void followRecovery(const TDocumentRecovery& recovery);

private:
    const TWellTable& m_table;
    TWellGrid& m_grid;
    QLabel* m_recordCount;
};

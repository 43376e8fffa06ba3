#pragma once
// The chart pane: a dock showing the hydrograph of the current record's
// well, with a pick list that adds other field points of the same
// Global_ID, and Save Chart... for a PNG, SVG or PDF file. It follows the
// record it is told is current and the table's changes through the well
// index; a click on a point asks for that record to become current.

#include "records/WellTable.h"

#include <QDockWidget>
#include <QStringList>
#include <memory>
#include <vector>

class IUserDialogs;
class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class THydrograph;
class TWellIndex;

class TChartPane : public QDockWidget {
    Q_OBJECT
public:
    TChartPane(const TWellTable& table, IUserDialogs& dialogs, QWidget* parent = nullptr);
    ~TChartPane() override;

    // The record the grid shows as current (a table row), -1 for none.
    void setCurrentRecord(int tableRow);
    int currentRecord() const { return m_currentRow; }
    // Adds another field point of the shown Global_ID (as the pick list does).
    void addFieldPoint(const QString& fieldPoint);
    // The field points in the pick list: those of the shown Global_ID not
    // yet drawn.
    QStringList fieldPointChoices() const;
    // Asks for a file name and writes the chart; false when cancelled or
    // refused (the error was shown).
    bool saveChart();

    const THydrograph& hydrograph() const { return *m_hydrograph; }
    const TWellIndex& wellIndex() const { return *m_index; }
    QChartView* chartView() const { return m_view; }
    QComboBox* fieldPointPicker() const { return m_picker; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* clearButton() const { return m_clear; }

signals:
    // A point was clicked: its record should become the current one.
    void recordActivated(int tableRow);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The wells by name, so a reset of the index can find them again.
    struct Shown {
        QByteArray globalId;
        QByteArray fieldPoint;
    };
    void showWells(std::vector<int> wells);
    void refillPicker();
    void onWellChanged(int well);
    void onWellsReset();
    void refindCurrent();
    void applyPalette();

    const TWellTable& m_table;
    IUserDialogs& m_dialogs;
    std::unique_ptr<TWellIndex> m_index;
    QChart* m_chart;
    QChartView* m_view;
    std::unique_ptr<THydrograph> m_hydrograph;
    QComboBox* m_picker;
    QPushButton* m_clear;
    QPushButton* m_save;
    int m_currentRow = -1;
    TBookmark m_current; // the current record, found again after rows move
    bool m_resetPending = false;
    std::vector<Shown> m_shown; // as last drawn, the current record's well first
    QString m_lastSavePath;
};

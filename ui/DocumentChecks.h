#pragma once
// The window's checks: the Check command (F7) with its drop-down and the
// "Check before saving" tick, the problems pane, the counts in the status
// bar, going from a problem to its cell in the grid, and the question a
// save asks when the deliverable has errors. The tick is kept in the
// settings file under a section of its own.

#include <QObject>
#include <QString>
#include <memory>

class IUserDialogs;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class TProblemsPane;
class TRecordChecker;
class TrsStorage;
class TWellGrid;
class TWellTable;

class TDocumentChecks : public QObject {
    Q_OBJECT
public:
    // The pane docks under the window's grid, hidden until first used; the
    // count label goes into the window's status bar.
    TDocumentChecks(QMainWindow& window, TWellTable& table, TWellGrid& grid, TrsStorage& settings,
                    IUserDialogs& dialogs);
    ~TDocumentChecks() override;

    static constexpr const char* kSettingsKey = "\\Checks\\CheckBeforeSaving";

    QAction* checkAction() const { return m_check; }
    QAction* checkBeforeSavingAction() const { return m_beforeSaving; }
    // The Check button's drop-down.
    QMenu* checkMenu() const { return m_menu.get(); }
    TProblemsPane* pane() const { return m_pane; }
    QLabel* countLabel() const { return m_counts; }
    const TRecordChecker& checker() const { return *m_checker; }

    // The Check command: checks every record and shows the pane.
    void check();
    // Before a deliverable is saved: posts a pending record (raising when
    // the table refuses it) and, with "Check before saving" on, asks when
    // there are errors. True when the save may go on; No opens the pane.
    bool confirmSave();
    // The question before saving a deliverable with errors.
    static QString saveQuestion(int errors);
    // Makes the record's field the grid's current cell; a record the
    // filter hides is named in the pane instead (the filter stays).
    void goToProblem(int tableRow, int field);

private:
    void showCounts();
    void storeTick(bool on);

    QMainWindow& m_window;
    TWellTable& m_table;
    TWellGrid& m_grid;
    TrsStorage& m_settings;
    IUserDialogs& m_dialogs;
    std::unique_ptr<TRecordChecker> m_checker;
    QAction* m_check;
    QAction* m_beforeSaving;
    std::unique_ptr<QMenu> m_menu;
    TProblemsPane* m_pane;
    QLabel* m_counts;
};

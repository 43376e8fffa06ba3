#pragma once
// The find bar under the grid (Ctrl+F), not modal: the text, Match case,
// Whole cell, all columns or one; Enter or F3 finds the next matching cell
// in the view's order, Shift+F3 the previous; "3 of 120" tells where; every
// match in the rows shown is highlighted; Escape closes the bar. Ctrl+H adds
// the replace field: Replace changes the current match, Replace all every
// match in the view's records or in the selected rows, each record through
// the table's rules; refusals go to the report bar; a replace-all is one
// undo step.

#include "editing/FindText.h"

#include <QFrame>
#include <QTimer>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TOpenReportBar;
class TVantrelDM;
class TWellGrid;

class TFindBar : public QFrame {
    Q_OBJECT
public:
    TFindBar(TVantrelDM& dm, TWellGrid& grid, TOpenReportBar& report, QWidget* parent);

    // Ctrl+F, Ctrl+H, F3 and Shift+F3; the window adds them to itself.
    QAction* FindAction;
    QAction* ReplaceAction;
    QAction* FindNextAction;
    QAction* FindPreviousAction;

    void openFind();
    void openReplace();
    void findNext();
    void findPrevious();
    void replaceCurrent();
    void replaceAll();
    void closeBar();

    QLineEdit* findText() const { return m_text; }
    QLineEdit* replaceText() const { return m_replace; }
    QCheckBox* matchCase() const { return m_matchCase; }
    QCheckBox* wholeCell() const { return m_wholeCell; }
    QComboBox* column() const { return m_column; }
    QPushButton* replaceButton() const { return m_replaceOne; }
    QPushButton* replaceAllButton() const { return m_replaceAll; }
    // "3 of 120", "120 matches", "No matches" or empty.
    QString countText() const;

signals:
    // A replace changed records.
    void documentChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateQuery();
    void recount();
    void find(bool backwards);
    void showCount();
    // The field a refusal is listed under.
    QString refusedField(const QString& named) const;
    // The grid's current cell as a place in the view, for where a search starts.
    TFindMatch currentPlace() const;

    TVantrelDM& m_dm;
    TWellGrid& m_grid;
    TOpenReportBar& m_report;
    TTextFinder m_finder;
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeCell;
    QComboBox* m_column;
    QLabel* m_count;
    QWidget* m_replaceRow;
    QLineEdit* m_replace;
    QPushButton* m_replaceOne;
    QPushButton* m_replaceAll;
    QTimer m_recount;
    int m_total = -1;   // matches in the view, -1 before counting
    int m_ordinal = 0;  // of the match found last, 0 for none
};

#pragma once
// The Edit group's commands: Undo (Ctrl+Z) and Redo (Ctrl+Y, Ctrl+Shift+Z),
// each naming in its tool tip the step it would take ("Undo Edit record
// T0600000001 MW-3"). A pending record is posted first (a refusal is shown
// by the grid and nothing is undone); the grid then shows the record the
// step touched. A cell editor keeps the keys for its own text.

#include <QObject>
#include <functional>

class QAction;
class TVantrelDM;
class TWellGrid;

class TEditCommands : public QObject {
    Q_OBJECT
public:
    // guard runs a handler, showing what it raises.
    using Guard = std::function<void(const std::function<void()>&)>;
    TEditCommands(TVantrelDM& dm, TWellGrid& grid, Guard guard, QObject* parent);

    QAction* EditUndoLargeButton;
    QAction* EditRedoLargeButton;

    // Enabled states and tool tips from the history and the table.
    void updateStates();

    void undo();
    void redo();

signals:
    // An undo or a redo changed the document.
    void documentChanged();

private:
    void step(bool back);

    TVantrelDM& m_dm;
    TWellGrid& m_grid;
    Guard m_guard;
};

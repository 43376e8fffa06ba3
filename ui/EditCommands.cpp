/*
 * Provides the Undo and Redo actions for the record table. Each is built with its shortcuts and
 * the Edit category and steps through the data module's undo history inside the guard the caller
 * supplies. Their enabled states and tips are refreshed on every history change and after each
 * step. A step commits the grid's editor and posts the pending record. It then moves one entry
 * back or forward, adds the restored values to the pick lists, shows the affected record and emits
 * documentChanged.
 */
#include "ui/EditCommands.h"

#include "records/Cp1252.h"
#include "records/VantrelDataModule.h"
#include "ui/CommandIcons.h"
#include "ui/MainCommands.h"
#include "ui/StepPickValues.h"
#include "ui/WellGrid.h"

#include <QAction>

namespace {
// The icon is looked up by the object name through commandIcon, so the name must match an entry
// there. The category is stored as a dynamic property under kCategoryProperty.
QAction* makeCommand(QObject* owner, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setIconText(caption);
    action->setProperty(kCategoryProperty, QStringLiteral("Edit"));
    action->setIcon(commandIcon(action->objectName()));
    action->setShortcutVisibleInContextMenu(false);
    return action;
}

// NativeText renders the shortcut as the platform displays it, for example "Ctrl+Z" on Windows and
// Linux.
QString keysText(const QAction* action)
{
    return action->shortcut().toString(QKeySequence::NativeText);
}
} // namespace

TEditCommands::TEditCommands(TVantrelDM& dm, TWellGrid& grid, Guard guard, QObject* parent)
    : QObject(parent), m_dm(dm), m_grid(grid), m_guard(std::move(guard))
{
    EditUndoLargeButton = makeCommand(this, "EditUndoLargeButton", QStringLiteral("Undo"));
    EditRedoLargeButton = makeCommand(this, "EditRedoLargeButton", QStringLiteral("Redo"));
    EditUndoLargeButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z, but the tip shows only Ctrl+Y, because
    // QAction::shortcut() returns the first of the list.
    EditRedoLargeButton->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(EditUndoLargeButton, &QAction::triggered, this, &TEditCommands::undo);
    connect(EditRedoLargeButton, &QAction::triggered, this, &TEditCommands::redo);
    connect(&m_dm.undoHistory, &TUndoHistory::changed, this, &TEditCommands::updateStates);
    // Called once here so the buttons start in the right state before the history changes.
    updateStates();
}

void TEditCommands::updateStates()
{
    const TUndoHistory& h = m_dm.undoHistory;
    const TWellTable& table = m_dm.kbmVANTREL;
    // A changed pending record is posted by Undo, which then takes it back.
    const bool pendingChange = table.IsPending() && table.Modified();
    EditUndoLargeButton->setEnabled(h.canUndo() || pendingChange);
    // While a changed record is pending, Redo stays disabled and Undo stays enabled, even with an
    // empty history.
    EditRedoLargeButton->setEnabled(h.canRedo() && !pendingChange);
    const auto tip = [](const QString& verb, const QByteArray& name, const QAction* action) {
        QString text = verb;
        if (!name.isEmpty())
            text += QLatin1Char(' ') + cp1252::toUnicode(name);
        return text + QStringLiteral(" (") + keysText(action) + QLatin1Char(')');
    };
    // With a pending change, the tip leaves out the history's step name, giving for example "Undo
    // (Ctrl+Z)". This is because the entry Undo then takes back is the post it makes first.
    EditUndoLargeButton->setToolTip(tip(QStringLiteral("Undo"), pendingChange ? QByteArray() : h.undoName(),
                                        EditUndoLargeButton));
    EditRedoLargeButton->setToolTip(tip(QStringLiteral("Redo"), h.redoName(), EditRedoLargeButton));
    EditUndoLargeButton->setStatusTip(EditUndoLargeButton->toolTip());
    EditRedoLargeButton->setStatusTip(EditRedoLargeButton->toolTip());
}

void TEditCommands::undo()
{
    step(true);
}

void TEditCommands::redo()
{
    step(false);
}

void TEditCommands::step(bool back)
{
    // The whole step is handed to the guard as a callback; whether and how it runs is up to the
    // guard.
    m_guard([&] {
        // The value in an open editor belongs to the pending record; a
        // refused post is shown by the grid, which keeps the row pending.
        m_grid.commitEditor();
        if (!m_grid.postPending())
            return;
        const TUndoHistory& h = m_dm.undoHistory;
        // This is checked only after the post, because the post may have added the entry that Undo
        // now takes back.
        if (back ? !h.canUndo() : !h.canRedo())
            return;
        // Undo and Redo return the table row they touched, which showRecord then brings into view.
        const int row = back ? m_dm.Undo() : m_dm.Redo();
        // Values the step put back or did again join the pick lists.
        confirmStepPickValues(m_dm.undoHistory, back, m_grid);
        m_grid.showRecord(row);
        emit documentChanged();
    });
    // The states are refreshed after the guard returns, whether or not the step ran.
    updateStates();
}

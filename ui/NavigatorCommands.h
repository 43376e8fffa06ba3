#pragma once
// What the record navigator's buttons do to the well grid (move, insert,
// delete, edit, post, cancel, refresh, the bookmark, the filter) and when
// each is enabled, from where the grid stands.

#include "records/WellTable.h"

#include <QObject>

class TGridNavigator;
class TWellGrid;

class TNavigatorCommands : public QObject {
    Q_OBJECT
public:
    // Runs navigator's buttons on grid; a child of the grid.
    TNavigatorCommands(TWellGrid& grid, TGridNavigator& navigator);

    // A TGridNavigator::Button, as if it were clicked.
    void run(int button);
    void updateEnabling();

private:
    TWellGrid& m_grid;
    TGridNavigator& m_navigator;
    TBookmark m_bookmark;
};

// The navigator's enabling as a function of where the grid stands: no
// widget is made.

#include "ui/GridNavigator.h"

#include <QtTest>

namespace {
struct Case {
    const char* name;
    TNavigatorSituation situation;
    // One character per button, in the navigator's order: First,
    // PriorPage, Prior, Next, NextPage, Last, Insert, Delete, Edit, Post,
    // Cancel, Refresh, SaveBookmark, GotoBookmark, Filter.
    const char* enabled;
};

// rows, firstRow, row, onRecord, active, pending, inserting, bookmarkFound
const Case kCases[] = {
    {"no table", {0, 0, -1, false, false, false, false, false}, "000000000000000"},
    {"open, empty", {0, 0, -1, false, true, false, false, false}, "000000100001001"},
    {"records, none current", {3, 0, -1, false, true, false, false, false}, "100001100001001"},
    {"first record", {3, 0, 0, true, true, false, false, false}, "000111111001101"},
    {"middle record", {3, 0, 1, true, true, false, false, false}, "111111111001101"},
    {"last record", {3, 0, 2, true, true, false, false, false}, "111000111001101"},
    {"first record under the new item row", {4, 1, 1, true, true, false, false, false}, "000111111001101"},
    {"on the new item row", {4, 1, 0, false, true, false, false, false}, "000111100001001"},
    {"editing a record", {3, 0, 1, true, true, true, false, false}, "111111110111101"},
    {"inserting", {4, 0, 1, false, true, true, true, false}, "111111110111001"},
    {"bookmark kept", {3, 0, 1, true, true, false, false, true}, "111111111001111"},
};
} // namespace

class TestGridNavigator : public QObject {
    Q_OBJECT
private slots:
    void enablingFollowsTheSituation()
    {
        for (const Case& c : kCases) {
            QString got;
            for (bool on : TGridNavigator::enabling(c.situation))
                got += on ? QLatin1Char('1') : QLatin1Char('0');
            QVERIFY2(got == QLatin1String(c.enabled),
                     qPrintable(QStringLiteral("%1: %2, expected %3").arg(QLatin1String(c.name), got,
                                                                          QLatin1String(c.enabled))));
        }
    }
};

QTEST_GUILESS_MAIN(TestGridNavigator)
#include "test_grid_navigator.moc"

#pragma once
// A well's measurements as chart points: depth to water and depth to free
// product against the measurement date, read from the table through the
// well index. Qt Gui types only (points), no chart objects, so the points
// can be checked and timed on their own.

#include "records/WellIndex.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

class TWellTable;

struct TWellSeries {
    int well = -1;
    QString globalId;
    QString fieldPoint;
    // x: the date's midnight as milliseconds since the epoch in local time,
    // the way the date axis reads it; y: the depth. Ordered by date, records
    // of one date in table order.
    QList<QPointF> dtw;
    QList<QPointF> dtfProd;
    // The table row behind each point.
    std::vector<int> dtwRows;
    std::vector<int> dtfProdRows;
    TWellCounts counts;
};

TWellSeries wellSeries(const TWellTable& table, const TWellIndex& index, int well);

// The axis position of a date, and back.
qreal chartX(QDate date);
QDate chartDate(qreal x);

// "MW-3 at T0600000001: 48 measurements, 2 without DTW" (and ", 1 without a
// date" when there are such records).
QString wellCaption(const TWellSeries& series);

// Index of the point of points nearest to p (the list ordered by x), -1
// when empty. xScale weighs x against y (units of y per unit of x).
int nearestPoint(const QList<QPointF>& points, QPointF p, qreal xScale);

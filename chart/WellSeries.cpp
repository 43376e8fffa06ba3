#include "chart/WellSeries.h"

#include "records/Cp1252.h"
#include "records/WellTable.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

// Local midnight of a Julian day. Asking the time zone costs microseconds a
// date (it may read the zone's file), so each month is asked twice, at its
// first and last day: when both have the same offset from UTC, every day
// between has it too, and only a month with a change of offset (summer
// time) asks day by day.
class LocalMidnights {
public:
    qreal at(std::int32_t julianDay)
    {
        const QDate date = QDate::fromJulianDay(julianDay);
        const int month = date.year() * 12 + date.month();
        if (month != m_month) {
            m_month = month;
            const QDate first(date.year(), date.month(), 1);
            const qint64 a = offsetOf(first), b = offsetOf(first.addDays(first.daysInMonth() - 1));
            m_uniform = a == b;
            m_offsetMs = a;
        }
        if (!m_uniform)
            return qreal(date.startOfDay().toMSecsSinceEpoch());
        return qreal(utcMidnight(julianDay) - m_offsetMs);
    }

private:
    static constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
    static qint64 utcMidnight(qint64 julianDay) { return (julianDay - kEpochJulianDay) * kDayMs; }
    static qint64 offsetOf(QDate date)
    {
        return utcMidnight(date.toJulianDay()) - date.startOfDay().toMSecsSinceEpoch();
    }

    int m_month = -1;
    bool m_uniform = false;
    qint64 m_offsetMs = 0;
};

QString countOf(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}
} // namespace

qreal chartX(QDate date)
{
    return qreal(date.startOfDay().toMSecsSinceEpoch());
}

QDate chartDate(qreal x)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(x))).date();
}

TWellSeries wellSeries(const TWellTable& table, const TWellIndex& index, int well)
{
    TWellSeries out;
    out.well = well;
    if (well < 0 || well >= index.wellCount())
        return out;
    out.globalId = cp1252::toUnicode(index.globalIdOf(well));
    out.fieldPoint = cp1252::toUnicode(index.fieldPointOf(well));
    out.counts = index.countsOf(well);

    // Dated rows, ordered by date; a stable sort keeps a date's records in
    // table order.
    struct Dated {
        std::int32_t day;
        int row;
    };
    std::vector<Dated> dated;
    const auto& rows = index.rowsOf(well);
    dated.reserve(rows.size());
    for (const std::uint32_t r : rows) {
        const TStoredField date = table.fieldAt(int(r), fiGW_Meas_Date);
        if (!date.null)
            dated.push_back({date.julianDay, int(r)});
    }
    if (!std::is_sorted(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) { return a.day < b.day; }))
        std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) { return a.day < b.day; });

    LocalMidnights midnights;
    out.dtw.reserve(qsizetype(dated.size()));
    out.dtwRows.reserve(dated.size());
    for (const Dated& d : dated) {
        const qreal x = midnights.at(d.day);
        const TStoredField dtw = table.fieldAt(d.row, fiDTW);
        if (!dtw.null) {
            out.dtw.append(QPointF(x, dtw.number));
            out.dtwRows.push_back(d.row);
        }
        const TStoredField product = table.fieldAt(d.row, fiDTFProd);
        if (!product.null) {
            out.dtfProd.append(QPointF(x, product.number));
            out.dtfProdRows.push_back(d.row);
        }
    }
    return out;
}

QString wellCaption(const TWellSeries& s)
{
    QString text = QStringLiteral("%1 at %2: %3")
                       .arg(s.fieldPoint, s.globalId, countOf(s.counts.records, "measurement", "measurements"));
    if (s.counts.withoutDtw > 0)
        text += QStringLiteral(", %1 without DTW").arg(s.counts.withoutDtw);
    if (s.counts.withoutDate > 0)
        text += QStringLiteral(", %1 without a date").arg(s.counts.withoutDate);
    return text;
}

int nearestPoint(const QList<QPointF>& points, QPointF p, qreal xScale)
{
    if (points.isEmpty())
        return -1;
    // Points are ordered by x: start at the first at or after p and walk
    // out both ways while x alone is still closer than the best found.
    const auto start = std::lower_bound(points.begin(), points.end(), p.x(),
                                        [](const QPointF& a, qreal x) { return a.x() < x; });
    const qsizetype from = start - points.begin();
    auto distance = [&](qsizetype i) {
        const qreal dx = (points[i].x() - p.x()) * xScale;
        const qreal dy = points[i].y() - p.y();
        return dx * dx + dy * dy;
    };
    qsizetype best = -1;
    qreal bestDistance = 0;
    auto consider = [&](qsizetype i) {
        const qreal d = distance(i);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    };
    for (qsizetype i = from; i < points.size(); ++i) {
        const qreal dx = (points[i].x() - p.x()) * xScale;
        if (best >= 0 && dx * dx > bestDistance)
            break;
        consider(i);
    }
    for (qsizetype i = from - 1; i >= 0; --i) {
        const qreal dx = (points[i].x() - p.x()) * xScale;
        if (best >= 0 && dx * dx > bestDistance)
            break;
        consider(i);
    }
    return int(best);
}

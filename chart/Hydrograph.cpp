/*
 * Plots the DTW and DTFProd readings of chosen wells against GW_Meas_Date in a QChart, with the
 * depth axis reversed. setWells stores the wells; refresh rebuilds m_data through wellSeries and
 * calls rebuildSeries. rebuildSeries replaces all series: one DTW line per series with a
 * non-negative well, plus a dashed DTFProd line when that well has DTFProd readings. Each Line
 * points into m_data, so m_data must not change unless rebuildSeries follows. Clicks and hovers
 * map a point back to a table row through rowNear. Colors come from the application palette or
 * from setColors.
 */
#include "chart/Hydrograph.h"

#include "records/Cp1252.h"
#include "records/WellTable.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QGuiApplication>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// QDateTimeAxis works in milliseconds since the epoch, so a day is counted in ms.
constexpr qreal kDayMs = 24.0 * 60 * 60 * 1000;

QList<QColor> colorList(std::initializer_list<const char*> names)
{
    QList<QColor> out;
    for (const char* n : names)
        out.append(QColor(QLatin1String(n)));
    return out;
}
} // namespace

// Returns the smallest of 1, 2, 5 or 10 times a power of ten that is not below value. For example,
// 37 has power 10, and 10 and 20 are too small, so it returns 50. Zero, negative values and NaN
// give 1. The 1e-12 allowance keeps a value a rounding error above a step on that step.
double niceCeiling(double value)
{
    if (!(value > 0))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (value <= step * power * (1 + 1e-12))
            return step * power;
    return 10 * power;
}

TChartColors chartColors(const QPalette& palette)
{
    TChartColors c;
    c.background = palette.color(QPalette::Active, QPalette::Base);
    c.text = palette.color(QPalette::Active, QPalette::Text);
    // A background lightness under 128 counts as dark and selects the lighter set of series
    // colors. Each set has eight colors.
    const bool dark = c.background.lightness() < 128;
    // The grid a fifth of the way from the background to the text.
    c.grid = QColor::fromRgbF(c.background.redF() * 0.8f + c.text.redF() * 0.2f,
                              c.background.greenF() * 0.8f + c.text.greenF() * 0.2f,
                              c.background.blueF() * 0.8f + c.text.blueF() * 0.2f);
    c.series = dark ? colorList({"#6cb6ff", "#ffa657", "#7ee787", "#ff7b72", "#d2a8ff", "#e3b341", "#f778ba", "#56d4dd"})
                    : colorList({"#1f5fa8", "#d9641e", "#2a8c3a", "#c0392b", "#7b4ea3", "#8c6d1f", "#c2418a", "#138a96"});
    return c;
}

THydrograph::THydrograph(QChart& chart, const TWellTable& table, const TWellIndex& index,
                         const RegionalSettings& regional, QObject* parent)
    : QObject(parent), m_chart(chart), m_table(table), m_index(index), m_regional(regional),
      m_colors(chartColors(QGuiApplication::palette()))
{
    // Both axes are parented to the chart. They exist before any line, so fitAxes below sees no
    // points.
    m_dateAxis = new QDateTimeAxis(&m_chart);
    m_dateAxis->setFormat(m_regional.shortDatePattern());
    m_dateAxis->setTitleText(QStringLiteral("GW_Meas_Date"));
    m_dateAxis->setTickCount(6);
    m_depthAxis = new QValueAxis(&m_chart);
    // Reversed so depth 0 is at the top and deeper readings plot lower.
    m_depthAxis->setReverse(true);
    m_depthAxis->setTitleText(QStringLiteral("Depth"));
    m_depthAxis->setLabelFormat(QStringLiteral("%.2f"));
    m_chart.addAxis(m_dateAxis, Qt::AlignBottom);
    m_chart.addAxis(m_depthAxis, Qt::AlignLeft);
    m_chart.legend()->setAlignment(Qt::AlignBottom);
    m_chart.setAnimationOptions(QChart::NoAnimation);
    // With m_lines still empty, the date axis centres on today with 14 days each way, and depth
    // runs from 0 to 1.
    fitAxes();
    applyColors();
}

THydrograph::~THydrograph() = default;

void THydrograph::setWells(std::vector<int> wells)
{
    m_wells = std::move(wells);
    refresh();
}

void THydrograph::refresh()
{
    // From here until rebuildSeries clears m_lines, the old Lines point into cleared data, so
    // nothing in between may read them.
    m_data.clear();
    m_data.reserve(m_wells.size());
    for (const int well : m_wells)
        m_data.push_back(wellSeries(m_table, m_index, well));
    rebuildSeries();
}

void THydrograph::rebuildSeries()
{
    // QChart deletes the removed series, so the old pointers in m_lines must be dropped next.
    m_chart.removeAllSeries();
    m_lines.clear();
    QStringList captions;
    for (const TWellSeries& data : m_data) {
        // A series with a negative well gets neither a caption nor a line.
        if (data.well < 0)
            continue;
        captions.append(wellCaption(data));
        m_lines.push_back({nullptr, &data, true});
        // The DTW line is added even when it has no points. The DTFProd line is added only when
        // counts.withDtfProd is positive.
        if (data.counts.withDtfProd > 0)
            m_lines.push_back({nullptr, &data, false});
    }
    m_caption = captions.join(QStringLiteral("; "));
    m_chart.setTitle(m_caption);
    // The axes first and the points last: a line series works out its shape
    // (a stroke of every segment, for hovers and clicks) on each change of
    // its points, axes or pen, which for 10,000 points costs tens of
    // milliseconds a time, so it should happen once.
    fitAxes();
    for (Line& line : m_lines) {
        auto* series = new QLineSeries(&m_chart);
        series->setName(
            QStringLiteral("%1 %2").arg(line.data->fieldPoint, QLatin1String(line.isDtw ? "DTW" : "DTFProd")));
        // Point markers are shown only on lines with at most kMaxMarkedPoints points.
        series->setPointsVisible((line.isDtw ? line.data->dtw : line.data->dtfProd).size() <= kMaxMarkedPoints);
        series->setMarkerSize(6);
        line.series = series;
    }
    // Pens are set here, while the series are still empty, as the comment above requires.
    applyColors();
    for (const Line& line : m_lines) {
        QLineSeries* series = line.series;
        m_chart.addSeries(series);
        series->attachAxis(m_dateAxis);
        series->attachAxis(m_depthAxis);
        connect(series, &QXYSeries::clicked, this, [this, series](const QPointF& p) {
            // The clicked point is in chart value coordinates. rowNear turns it into a table row,
            // or -1 when there is none.
            const int row = rowNear(series, p);
            if (row >= 0)
                emit recordClicked(row);
        });
        connect(series, &QXYSeries::hovered, this, [this, series](const QPointF& p, bool state) {
            // Leaving a point sends empty text.
            emit pointHovered(state ? pointText(rowNear(series, p)) : QString());
        });
    }
    for (const Line& line : m_lines)
        line.series->replace(line.isDtw ? line.data->dtw : line.data->dtfProd);
}

void THydrograph::fitAxes()
{
    // minX starts above and maxX below any real value, so the first point sets both. Only each
    // series' first and last x are read, so its points must be in date order.
    qreal minX = std::numeric_limits<qreal>::max(), maxX = std::numeric_limits<qreal>::lowest();
    // minY and maxY start at 0, so the depth range always includes 0.
    qreal minY = 0, maxY = 0;
    for (const Line& line : m_lines) {
        const QList<QPointF>& points = line.isDtw ? line.data->dtw : line.data->dtfProd;
        if (points.isEmpty())
            continue;
        minX = std::min(minX, points.front().x());
        maxX = std::max(maxX, points.back().x());
        for (const QPointF& p : points) {
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    // No points at all leave minX above maxX, and the range then falls back to today.
    if (minX > maxX) {
        const qreal today = chartX(QDate::currentDate());
        minX = maxX = today;
    }
    // A day's margin at each end keeps the end points off the frame; a
    // single date gets a fortnight each way.
    const qreal margin = maxX - minX < kDayMs ? 14 * kDayMs : std::max(kDayMs, (maxX - minX) * 0.02);
    m_dateAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(minX - margin)),
                         QDateTime::fromMSecsSinceEpoch(qint64(maxX + margin)));
    // Depth 0 at the top; heights above the reference (negative depths)
    // stay visible above it.
    m_depthAxis->setRange(minY < 0 ? -niceCeiling(-minY) : 0, niceCeiling(maxY));
    m_depthAxis->applyNiceNumbers();
}

int THydrograph::rowNear(const QXYSeries* series, QPointF p) const
{
    // Finds the Line that owns the series. A series not in m_lines gives -1.
    for (const Line& line : m_lines) {
        if (line.series != series)
            continue;
        const QList<QPointF>& points = line.isDtw ? line.data->dtw : line.data->dtfProd;
        const std::vector<int>& rows = line.isDtw ? line.data->dtwRows : line.data->dtfProdRows;
        // Weigh a day like the depth axis' span over the date axis' span.
        const qreal xSpan = qreal(m_dateAxis->max().toMSecsSinceEpoch() - m_dateAxis->min().toMSecsSinceEpoch());
        const qreal ySpan = m_depthAxis->max() - m_depthAxis->min();
        const int i = nearestPoint(points, p, xSpan > 0 ? ySpan / xSpan : 1);
        // dtwRows and dtfProdRows run parallel to their point lists, so the point index picks the
        // table row.
        return i < 0 ? -1 : rows[std::size_t(i)];
    }
    return -1;
}

QString THydrograph::pointText(int row) const
{
    // Any row outside the table, including -1 from rowNear, gives empty text, which clears the
    // hover.
    if (row < 0 || row >= m_table.RecordCount())
        return {};
    QString text = QStringLiteral("%1 %2").arg(cp1252::toUnicode(m_table.fieldAt(row, fiField_Pt_Name).text),
                                               cp1252::toUnicode(m_table.displayTextAt(row, fiGW_Meas_Date)));
    // The DTW and DTFProd lines are added only for non-null fields.
    if (!m_table.isNullAt(row, fiDTW))
        text += QStringLiteral("\nDTW %1").arg(cp1252::toUnicode(m_table.displayTextAt(row, fiDTW)));
    if (!m_table.isNullAt(row, fiDTFProd))
        text += QStringLiteral("\nDTFProd %1").arg(cp1252::toUnicode(m_table.displayTextAt(row, fiDTFProd)));
    return text;
}

void THydrograph::setColors(const TChartColors& colors)
{
    m_colors = colors;
    applyColors();
}

void THydrograph::applyColors()
{
    const TChartColors& c = m_colors;
    m_chart.setBackgroundBrush(c.background);
    // The plot area's own background is hidden, so the chart's background brush shows behind the
    // plot.
    m_chart.setPlotAreaBackgroundVisible(false);
    m_chart.setTitleBrush(c.text);
    m_chart.legend()->setLabelColor(c.text);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(m_dateAxis), static_cast<QAbstractAxis*>(m_depthAxis)}) {
        axis->setLabelsColor(c.text);
        axis->setTitleBrush(c.text);
        axis->setGridLineColor(c.grid);
        axis->setLinePenColor(c.text);
    }
    // Colors go by line index, modulo the list size. A well's DTW and DTFProd lines are adjacent,
    // so they get different colors, and with eight colors the ninth line reuses the first.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        // Lines not yet given a series are skipped.
        if (!m_lines[i].series)
            continue;
        // An empty color list falls back to the text color.
        const QColor color = c.series.isEmpty() ? c.text : c.series[qsizetype(i) % c.series.size()];
        QPen pen(color, 2);
        if (!m_lines[i].isDtw)
            pen.setStyle(Qt::DashLine);
        m_lines[i].series->setPen(pen);
        m_lines[i].series->setBrush(color);
    }
}

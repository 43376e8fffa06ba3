#pragma once
// The hydrograph: one or more wells' depth to water (and depth to free
// product where a well has it) against the measurement date, depth growing
// downward. Fills a QChart it is given, so the pane's view and the
// command-line tool's off-screen scene draw the same chart.

#include "chart/WellSeries.h"
#include "records/RegionalSettings.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <vector>

class QChart;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
class QXYSeries;
class TWellIndex;
class TWellTable;

// Colours of the chart: its background and text, the grid lines, and one
// colour per series in turn.
struct TChartColors {
    QColor background;
    QColor text;
    QColor grid;
    QList<QColor> series;
};
// Colours that sit on a palette: light series colours on a dark window,
// deeper ones on a light window.
TChartColors chartColors(const QPalette& palette);

class THydrograph : public QObject {
    Q_OBJECT
public:
    // A line of more points than this is drawn without its point markers:
    // on a chart a thousand pixels wide they would only merge into a band,
    // and drawing them would double the time a large well takes. Hovers
    // and clicks still find every point.
    static constexpr int kMaxMarkedPoints = 1000;

    // chart stays the caller's (or its view's); it must outlive this.
    THydrograph(QChart& chart, const TWellTable& table, const TWellIndex& index, const RegionalSettings& regional,
                QObject* parent = nullptr);
    ~THydrograph() override;

    // The wells drawn, the first one's caption leading; refreshes.
    void setWells(std::vector<int> wells);
    const std::vector<int>& wells() const { return m_wells; }
    // Reads the wells' records again.
    void refresh();
    void setColors(const TChartColors& colors);

    // One line per well, and one per well that has DTFProd, after it.
    struct Line {
        QLineSeries* series;
        const TWellSeries* data;
        bool isDtw;
    };
    const std::vector<Line>& lines() const { return m_lines; }
    const std::vector<TWellSeries>& data() const { return m_data; }
    QString caption() const { return m_caption; }
    QDateTimeAxis* dateAxis() const { return m_dateAxis; }
    QValueAxis* depthAxis() const { return m_depthAxis; }

    // The table row of the point of series nearest to p (in chart values),
    // -1 when none.
    int rowNear(const QXYSeries* series, QPointF p) const;
    // What a hover shows for a record: its date and values.
    QString pointText(int row) const;

signals:
    void recordClicked(int row);
    // A point is hovered (text non-empty) or left (empty text).
    void pointHovered(const QString& text);

private:
    void rebuildSeries();
    void fitAxes();
    void applyColors();

    QChart& m_chart;
    const TWellTable& m_table;
    const TWellIndex& m_index;
    RegionalSettings m_regional;
    std::vector<int> m_wells;
    std::vector<TWellSeries> m_data;
    std::vector<Line> m_lines;
    QString m_caption;
    QDateTimeAxis* m_dateAxis = nullptr;
    QValueAxis* m_depthAxis = nullptr;
    TChartColors m_colors;
};

// Round upper end of a depth axis: the next 1, 2 or 5 times a power of ten.
double niceCeiling(double value);

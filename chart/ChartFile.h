#pragma once
// A chart written to a file: PNG, SVG or PDF by the path's suffix, through
// a work file renamed into place, so a failed write keeps an older file.

#include <QSize>
#include <QString>
#include <optional>

class QChart;

enum class TChartFormat { Png, Svg, Pdf };

// The format a path's suffix names (any letter case), none for others.
std::optional<TChartFormat> chartFormatForPath(const QString& path);

// Draws chart, which must sit in a scene, at its present size. Raises
// EVantrelError naming the file when it cannot be written.
void writeChartFile(QChart& chart, const QString& path);

// The same for a chart in no scene (the command-line tool): it is put in a
// scene of its own at size for the write and taken out again.
void writeChartFile(QChart& chart, const QString& path, QSize size);

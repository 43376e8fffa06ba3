#pragma once
// The report's document settings, shared by the preview, the printer and the
// PDF writer: Letter portrait, 0.5 in margins, caption and creator.

#include "output/GridSource.h"

#include <QPageLayout>
#include <QString>

inline const QString kReportCaption = QStringLiteral("Vantrel Report");
inline const QString kReportCreator = QStringLiteral("Vantrel Editor");

// Letter, portrait, 0.5 in on every side, in the units of the user's locale
// (millimetres or inches) so the page-setup dialog speaks them.
QPageLayout reportPageLayout();

// How many writers paint a report of this many pages at once: one for a
// short report or a single core, else one a core, up to four.
int reportPdfWriters(int pages);

// Writes the whole report as a PDF file; raises EVantrelError on failure.
// The report is laid out once; a long one is painted as that many page
// ranges in parallel (writers; 0 chooses by reportPdfWriters) and the parts
// joined into one file. Should they not join, one writer paints it all.
// Returns how many page ranges were painted (1: one writer painted it all).
int writeReportPdf(const IGridSource& source, const QString& path, int writers = 0);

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

// Writes the whole report as a PDF file; raises EVantrelError on failure.
void writeReportPdf(const IGridSource& source, const QString& path);

#pragma once
// The grid as an XML data file with a fixed XSLT 1.0 stylesheet beside it
// (same name, ".xsl") that renders the data as an HTML table.

#include "output/GridSource.h"

#include <QByteArray>
#include <QString>

// Writes path and its stylesheet; both replace existing files.
void ExportGridToXML(const QString& path, const IGridSource& grid);

// The cell text as written in the data file: unchanged when every character
// is a letter, a digit, a blank or one of !()*+,-./:;_ and otherwise every
// character as a decimal character reference.
QByteArray xmlCellText(QByteArrayView text);

// The href of the stylesheet instruction for a stylesheet file name: the name
// percent-encoded as UTF-8 (unreserved characters kept), escaped for XML.
QByteArray stylesheetHref(const QString& fileName);

// The stylesheet's fixed text.
QByteArray xmlStylesheet();

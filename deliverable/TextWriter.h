#pragma once
// Writes the well record table as tab-delimited GEO_WELL text.

#include <QByteArray>

class TWellTable;

class TSMExportToText {
public:
    explicit TSMExportToText(TWellTable& dataSet);

    TWellTable& DataSet;
    char Separator = '\t';
    QByteArray RecordSeparator = "\r\n";

    // Posts a changed pending record first (its error ends the write); the
    // table's current record is the same afterwards.
    QByteArray WriteToText();
};

// A text value as the file carries it: enclosed in quotes, inner quotes
// doubled, exactly when it would otherwise not read back.
void appendFileText(QByteArray& out, QByteArrayView value);

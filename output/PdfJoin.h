#pragma once
// Joins PDF files that QPdfWriter wrote into one, their pages in order: the
// report is painted as page ranges in parallel, each into a file of its own.
// Only the structure Qt writes is accepted: a header, numbered objects, one
// classic cross-reference table, a trailer with /Size and /Root, no
// incremental updates, no encryption. The later parts' objects are
// renumbered after the earlier ones' (references and object headers in the
// dictionaries; stream data is copied as it is), their page trees hang under
// the first part's, and one new cross-reference table closes the file. The
// first part's catalog and document info are the file's. Qt Core only.

#include <QByteArray>
#include <QList>
#include <QString>

// The joined file in `joined`. False, `joined` untouched, with the reason in
// `reason` when given, when a part is not built as expected: never a file
// that a reader would reject.
bool joinPdfParts(const QList<QByteArray>& parts, QByteArray& joined, QString* reason = nullptr);

#pragma once
// Puts pasted cells into the table as a user typing them would: new records
// appended (the insert's fill-in keeps the fields a line leaves empty), or
// given records overwritten cell by cell. Every record is posted through the
// table's rules; a record refused (a value that does not convert, a rule)
// is left as it was and listed. The whole paste is one undo step, and the
// views hear it as one reset.
//
// Values are read as typed into a cell: dates in the regional short form or
// an ISO form, numbers in the regional form or with '.' and thousands
// separators (1,234.5), texts as they are.

#include "editing/ClipboardTable.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TVantrelDM;
class RegionalSettings;

struct TPasteRefusal {
    int record = 0; // the pasted record's number, 1-based, caption line not counted
    int line = 0;   // its clipboard line
    QString reason;
};

struct TPasteResult {
    int stored = 0;                     // records posted
    int refusedCount = 0;
    std::vector<TPasteRefusal> refused; // the first kKeptRefusals of them
    int firstRow = -1;                  // table row of the first record stored
    bool stopped = false;               // the progress callback asked to stop
    static constexpr int kKeptRefusals = 1000;
};

// Called every few hundred records with the records done and the total;
// returning false stops the paste after the records done.
using TPasteProgress = std::function<bool(int done, int total)>;

struct TPasteRequest {
    const TClipboardTable* cells = nullptr;
    int firstRow = 0;        // 1 when the table's first row is a caption line
    std::vector<int> fields; // the field of each pasted column, -1 to leave it out
    // Overwrite these table rows, one per pasted row in order; empty: append.
    std::vector<int> targetRows;
    TPasteProgress progress;
};

TPasteResult pasteRecords(TVantrelDM& dm, const TPasteRequest& request);

// A number as a user may paste it; nothing when it is no number.
std::optional<double> readPastedNumber(QByteArrayView text, const RegionalSettings& regional);

#pragma once
// Finding text in the cells of the grid's view, by the text each cell shows
// (dates in the regional short form, depths as "#.00"), in the view's order:
// its filter and sort, and its groups as if every one were expanded. And
// replacing it, through the table's rules, as one undo step.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TGridRowView;
struct WellRecord;
class TVantrelDM;
class TWellTable;

struct TFindQuery {
    QByteArray text;         // Windows-1252
    bool matchCase = false;
    bool wholeCell = false;  // the cell's whole text, not a part of it
    std::vector<int> fields; // the fields searched, in the order a row is searched
};

// A matching cell: the record's place among the view's records, and the field.
struct TFindMatch {
    int position = -1;
    int field = -1;
    friend bool operator==(const TFindMatch&, const TFindMatch&) = default;
};

class TTextFinder {
public:
    TTextFinder(const TWellTable& table, const TGridRowView& view);

    void setQuery(TFindQuery query);
    const TFindQuery& query() const { return m_query; }
    bool active() const { return !m_query.text.isEmpty() && !m_query.fields.empty(); }

    // Whether the cell's display text matches.
    bool matches(int tableRow, int field) const;
    // The next matching cell after from (before it when backwards), going
    // round the end; from.position -1 starts before the first record (after
    // the last when backwards). Nothing when no cell matches.
    std::optional<TFindMatch> next(TFindMatch from, bool backwards) const;
    // Matching cells in the whole view; and how many come before at in the
    // view's order, plus one if at matches itself ("3 of 120").
    int count() const;
    int ordinal(TFindMatch at) const;

    // text with every match of the query replaced by replacement (the whole
    // text when the query matches whole cells).
    QByteArray replaced(QByteArrayView text, QByteArrayView replacement) const;

private:
    struct ScanMemo;
    // The cell's display text in buffer (cleared first); for a text field a
    // view of the stored text without copying. The plain way, one cell at a time.
    QByteArrayView cellText(int tableRow, int field, QByteArray& buffer) const;
    // The fields among those searched whose display text matches in a
    // stored record read in place, as bits by field number.
    std::uint32_t matchingFields(const unsigned char* packed, ScanMemo& memo) const;
    bool textMatches(QByteArrayView text) const;
    // Counts matches over positions [from, to) in fields order; one thread
    // per half for large views.
    int countRange(int from, int to) const;

    const TWellTable& m_table;
    const TGridRowView& m_view;
    TFindQuery m_query;
    QByteArray m_folded;                 // the text folded, when case does not matter
    // The one byte a match can begin with, whatever the case (a digit, a
    // sign), or -1 when a letter has two cases: matches are then looked for
    // with memchr.
    int m_firstByte = -1;
    std::array<unsigned char, 256> m_fold; // Windows-1252 case folding
    // Fields whose display text could hold the query at all: a depth shows
    // digits, '-' and the decimal separator only, a date digits and its separator.
    std::array<bool, 10> m_possible{};
    std::uint32_t m_scanMask = 0; // the searched fields that are possible, as bits
};

struct TReplaceRefusal {
    int position = 0; // among the records replaced in, 1-based
    int tableRow = 0;
    QString field;
    QString reason;
};

struct TReplaceResult {
    int records = 0;  // records stored with their replacements
    int cells = 0;
    std::vector<TReplaceRefusal> refused; // the first 1,000
    int refusedCount = 0;
    int firstRow = -1; // table row of the first record changed
};

// Replaces the query's matches in the given records (table rows, in the
// order to visit them), each record's matching cells in one post through
// the table's rules: values are read as typed (see PasteRecords.h). A record
// the rules refuse stays as it was and is listed. One undo step,
// "Replace all (N records)", unless only one record changed ("Replace in
// record ID NAME" as an edit is named).
// onlyField >= 0: that cell alone, in one record, as a plain edit step.
TReplaceResult replaceInRecords(TVantrelDM& dm, const TTextFinder& finder, const std::vector<int>& tableRows,
                                QByteArrayView replacement, int onlyField = -1);

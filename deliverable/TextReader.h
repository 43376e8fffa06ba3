#pragma once
// Reads a GEO_WELL text in any layout into the well record table, record by
// record through the table's rules; bad records are left out and noted.

#include "deliverable/TextFormat.h"
#include "records/WellRecord.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class TWellTable;
class TWellField;

struct RecordSpan {
    qsizetype start;
    qsizetype length;
    int line; // 1-based line of the text where the record starts
};

// 0-based, inclusive; the field is empty when start > end.
struct FieldSpan {
    qsizetype start;
    qsizetype end;
};

// Records end at CR LF or LF outside a quoted section; blank records are
// dropped. `delimiter` tells where fields start, which matters for quoting.
// The splitter hands out one record at a time; SplitRecords lists them all.
class TRecordSplitter {
public:
    TRecordSplitter(QByteArrayView text, char delimiter);
    // The next record that is not blank; false at the end of the text.
    bool next(RecordSpan& record);

    static constexpr qsizetype kNotSearched = -2;

private:
    QByteArrayView m_text;
    char m_delimiter;
    qsizetype m_pos = 0;
    int m_line = 1;
    qsizetype m_lastQuote = kNotSearched; // the text's last quote, once needed
};
std::vector<RecordSpan> SplitRecords(QByteArrayView text, char delimiter);
void SplitFields(QByteArrayView record, char delimiter, std::vector<FieldSpan>& fields);

struct LeftOutRecord {
    int recordNo;
    int line;
    QString message;
};

struct CutValue {
    int recordNo;
    int line;
    QByteArray field;
    QByteArray value; // as read, before the table cut it
};

class TSMImportFromText {
public:
    enum TSMIFieldDelimiter { fdNone, fdCustom, fdTab, fdSemicolon, fdComma, fdSpace };
    using ParsedValueHandler = std::function<void(TSMImportFromText& sender, TWellField* field, QByteArrayView& value)>;

    TSMImportFromText(TWellTable& dataSet, bool fixed);

    TWellTable& DataSet;
    const bool Fixed;
    QByteArrayList Mappings; // Name=TextN-M or Name=FieldN
    // Runs on the thread that converts the record, which for a large text
    // is either of two at once: it may change the value, not touch the
    // table or anything else the two share.
    ParsedValueHandler OnParsedValue;
    // When set, a read fills it with the text line (1-based) of each record
    // it stores, in table order; for reports that point into the text.
    std::vector<int>* StoredLines = nullptr;
    // What a posted record goes through besides the table's own checks, as
    // a function of the record alone, safe on any thread; it raises
    // EVantrelError to refuse the record. When set, and every table field
    // is mapped, a large read builds, checks and packs records where it
    // converts them and hands them to the table in runs, instead of through
    // Append and Post and their events one by one.
    std::function<void(WellRecord&)> PostRules;

    // Texts of at least this many bytes are read on two threads: one splits
    // records, both convert them a batch at a time, and this one appends
    // them in order.
    static constexpr qsizetype kThreadedFrom = 1 << 20;
    void setThreadedFrom(qsizetype bytes) { m_threadedFrom = bytes; }

    void setFieldDelimiter(TSMIFieldDelimiter delimiter, char custom = 0);
    TSMIFieldDelimiter fieldDelimiter() const { return m_delimiter; }
    char delimiterChar() const { return m_delimiterChar; }
    TSMIDateOrder dateOrder() const { return m_dateOrder; }

    // Appends one table record per text record; never fails on a bad record.
    void ReadFromText(const QByteArray& raw);
    // The same, for a text whose byte-order mark was already handled.
    void ReadFromDecodedText(const QByteArray& text);

    // Details of the first kKeptDetails records left out and values cut;
    // the counts are exact. A damaged text can leave out millions of
    // records, and a list of them all would outgrow the text many times.
    static constexpr size_t kKeptDetails = 1000;
    const std::vector<LeftOutRecord>& leftOut() const { return m_leftOut; }
    const std::vector<CutValue>& cutValues() const { return m_cut; }
    qsizetype leftOutCount() const { return m_leftOutCount; }
    qsizetype cutValueCount() const { return m_cutCount; }
    int recordsStored() const { return m_stored; }
    int recordsSkipped() const { return m_skipped; }

private:
    struct Mapping {
        QByteArray name;
        TWellField* field = nullptr;
        QByteArrayView fieldName; // the field's, measured once
        bool fixedColumns = false;
        int from = 0; // TextN-M: columns N..M (1-based); FieldN: N
        int to = 0;
    };
    struct Value {
        enum Kind { Null, Text, Date, Number } kind = Null;
        QByteArrayView text;
        QDate date;
        double number = 0;
        qsizetype heldAt = -1; // where a batch holds the text, when not in the read text
    };
    // Scratch of one converting thread.
    struct Converter {
        std::vector<FieldSpan> fields;
        std::vector<std::string> scratch;
        std::vector<QByteArray> converted;
    };
    struct Batch;
    struct Shared;
    // Converts a split batch; with packed, builds and packs what it can.
    void convertBatch(Batch& batch, const std::vector<Mapping>& maps, Converter& work, bool packed,
                      QByteArrayView text);
    // The record of values, checked and packed into batch; false when a
    // value needs the table's own parsing. Raises EVantrelError to refuse it.
    bool packRecordInto(const Value* values, const std::vector<Mapping>& maps, Batch& batch, int recordNo, int line);
    void storeBatch(Batch& batch, const std::vector<Mapping>& maps);
    bool everyFieldMapped(const std::vector<Mapping>& maps) const;
    std::vector<Mapping> prepareMappings() const;
    // How many records to make room for in the table before a read.
    static int tableRoomFor(QByteArrayView text);
    void readRecord(QByteArrayView record, const RecordSpan& span, int recordNo, const std::vector<Mapping>& maps);
    // The record's values into out; false when the record has no value
    // worth a row. Raises EVantrelError for a value the table cannot take.
    bool convertRecord(QByteArrayView record, const std::vector<Mapping>& maps, Converter& work, Value* out);
    void storeRecord(const Value* values, const std::vector<Mapping>& maps, int recordNo, int line);
    void refuseRecord(int recordNo, int line, const QString& message);
    // The whole text on two threads; false when no thread could be started.
    bool readThreaded(const QByteArray& text, const std::vector<Mapping>& maps);

    TSMIFieldDelimiter m_delimiter = fdTab;
    char m_delimiterChar = '\t';
    TSMIDateOrder m_dateOrder;
    qsizetype m_threadedFrom = kThreadedFrom;
    Converter m_work;
    std::vector<Value> m_values;
    std::vector<LeftOutRecord> m_leftOut;
    std::vector<CutValue> m_cut;
    std::vector<CutValue> m_pendingCuts;
    qsizetype m_leftOutCount = 0;
    qsizetype m_cutCount = 0;
    int m_currentYear = 0;
    int m_stored = 0;
    int m_skipped = 0;
};

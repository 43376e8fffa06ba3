/*
 * Implements check. Each file is opened as the editor would, with a line vector attached so that
 * each record's source line is known, and its left-out records and cut values are reported. With
 * --rules, a TRecordChecker runs over the table with a fixed today and line-based place names.
 * Each problem is then printed as FILE:LINE text, or as JSON Lines after a summary object per
 * file. runCheck parses and validates the options and returns the highest status over all files.
 */
#include "app/cli/CliCheck.h"

#include "app/cli/CliSupport.h"
#include "checks/RecordChecker.h"
#include "records/Cp1252.h"
#include "records/VantrelDataModule.h"
#include "ui/zrUtils.h"

#include <QDate>

namespace {
struct CheckOptions {
    bool rules = false;
    bool json = false;
    QDate today;
    QStringList files;
};

// A JSON string: UTF-8, with quotes, backslashes and control characters escaped.
QByteArray jsonString(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The cast matters where char is signed: bytes 0x80–0xFF would otherwise count as
            // negative, fall below 0x20 and be escaped.
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

void writeJsonLine(std::FILE* f, const QByteArray& object)
{
    // Raw bytes are written, not converted like printLine's text, so JSON output stays UTF-8.
    std::fwrite(object.constData(), 1, static_cast<size_t>(object.size()), f);
    std::fputc('\n', f);
}

void printOpenReport(const TVantrelDM& dm, const CliStreams& s)
{
    const auto& leftOut = dm.leftOutRecords();
    const auto& cut = dm.cutValues();
    for (const LeftOutRecord& r : leftOut)
        printLine(s.out, QStringLiteral("  left out: record %1, line %2: %3").arg(r.recordNo).arg(r.line).arg(r.message));
    // Only the first records' details are kept; the count is exact.
    if (const qsizetype more = dm.leftOutCount() - qsizetype(leftOut.size()); more > 0)
        printLine(s.out, QStringLiteral("  ... and %1 more left out").arg(groupedCount(more)));
    for (const CutValue& c : cut)
        printLine(s.out, QStringLiteral("  cut: record %1, line %2, %3: %4")
                             .arg(c.recordNo)
                             .arg(c.line)
                             .arg(QString::fromLatin1(c.field), cp1252::toUnicode(c.value)));
    if (const qsizetype more = dm.cutValueCount() - qsizetype(cut.size()); more > 0)
        printLine(s.out, QStringLiteral("  ... and %1 more values cut").arg(groupedCount(more)));
}

QByteArray jsonRecord(const TWellTable& table, int row)
{
    // A null date, or an invalid Julian day, becomes JSON null.
    const QDate date = table.isNullAt(row, fiGW_Meas_Date) ? QDate()
                                                            : QDate::fromJulianDay(table.fieldAt(row, fiGW_Meas_Date).julianDay);
    return "{\"Global_ID\": " + jsonString(cp1252::toUnicode(table.fieldAt(row, fiGlobal_ID).text)) +
           ", \"Field_Pt_Name\": " + jsonString(cp1252::toUnicode(table.fieldAt(row, fiField_Pt_Name).text)) +
           ", \"GW_Meas_Date\": " + (date.isValid() ? jsonString(date.toString(Qt::ISODate)) : QByteArray("null")) +
           "}";
}

// Returns the file's exit status: 0 clean, 1 an error or a record left out
// or a value cut, 2 the file could not be opened.
int checkFile(const QString& path, const CheckOptions& o, const RegionalSettings& regional, const CliStreams& s)
{
    TVantrelDM dm(regional);
    std::vector<int> lines;
    // Both readers get the same vector, and lineOf reads its entry for a row as that record's
    // line.
    dm.smiVantrel.StoredLines = &lines;
    dm.smiDelimintedVantrel.StoredLines = &lines;
    if (!openAsEditor(dm, path, s.err))
        return 2;
    const TWellTable& table = dm.kbmVANTREL;
    // Computed before any checks, so losses at open give status 1 in both modes.
    const bool openLostSome = dm.leftOutCount() > 0 || dm.cutValueCount() > 0;
    if (!o.rules) {
        printLine(s.out, QStringLiteral("%1: %2 records, %3 left out, %4 values cut")
                             .arg(path, groupedCount(table.RecordCount()), groupedCount(dm.leftOutCount()),
                                  groupedCount(dm.cutValueCount())));
        printOpenReport(dm, s);
        return openLostSome ? 1 : 0;
    }

    TRecordChecker checker(table);
    checker.setToday(o.today);
    auto lineOf = [&](int row) { return row < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(row)] : row + 1; };
    // The lambdas capture locals by reference, which outlive the checker since it lives in this
    // function.
    checker.setPlaceName([&](int row) { return QStringLiteral("line %1").arg(lineOf(row)); });
    checker.checkAll();

    if (o.json) {
        writeJsonLine(s.out, "{\"file\": " + jsonString(path) + ", \"records\": " +
                                 QByteArray::number(table.RecordCount()) + ", \"left_out\": " +
                                 QByteArray::number(dm.leftOutCount()) + ", \"cut\": " +
                                 QByteArray::number(dm.cutValueCount()) + ", \"errors\": " +
                                 QByteArray::number(checker.errorCount()) + ", \"warnings\": " +
                                 QByteArray::number(checker.warningCount()) + "}");
    } else {
        printLine(s.out, QStringLiteral("%1: %2 records, %3 left out, %4 values cut, %5 errors, %6 warnings")
                             .arg(path, groupedCount(table.RecordCount()), groupedCount(dm.leftOutCount()),
                                  groupedCount(dm.cutValueCount()), groupedCount(checker.errorCount()),
                                  groupedCount(checker.warningCount())));
        printOpenReport(dm, s);
    }
    // Rows are walked in order, so problems come out grouped by record.
    for (int row = 0; row < table.RecordCount(); ++row) {
        if (checker.problemsAt(row) == 0)
            continue;
        for (const TCheckProblem& p : checker.problemsOf(row)) {
            const QString field = QString::fromLatin1(kWellFields[static_cast<size_t>(p.field)].name);
            const char* severity = severityName(p.severity);
            const char* id = ruleInfo(p.rule).id;
            if (o.json)
                writeJsonLine(s.out, "{\"file\": " + jsonString(path) + ", \"line\": " +
                                         QByteArray::number(lineOf(row)) + ", \"record\": " + jsonRecord(table, row) +
                                         ", \"rule\": \"" + id + "\", \"severity\": \"" + severity +
                                         "\", \"field\": " + jsonString(field) + ", \"message\": " +
                                         jsonString(p.message) + "}");
            else
                printLine(s.out, QStringLiteral("%1:%2: %3 %4 %5: %6")
                                     .arg(path)
                                     .arg(lineOf(row))
                                     .arg(QLatin1String(severity), QLatin1String(id), field, p.message));
        }
    }
    // Warnings alone leave the status at 0.
    return openLostSome || checker.errorCount() > 0 ? 1 : 0;
}
} // namespace

int runCheck(const QStringList& args, const RegionalSettings& regional, const CliStreams& s)
{
    CheckOptions o;
    bool todayGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--rules")) {
            o.rules = true;
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--today") || a.startsWith(QLatin1String("--today="))) {
            QString value;
            // Everything after the first '=' is the value. A bare --today at the end leaves the
            // value empty, which fails to parse and is a usage error.
            if (a.contains(QLatin1Char('=')))
                value = a.section(QLatin1Char('='), 1);
            else if (i + 1 < args.size())
                value = args[++i];
            o.today = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            if (!o.today.isValid())
                return usageError(QStringLiteral("--today needs a date as YYYY-MM-DD"), s.err);
            todayGiven = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usageError(QStringLiteral("unknown option '%1' for check").arg(a), s.err);
        } else {
            o.files.append(a);
        }
    }
    if (o.files.isEmpty())
        return usageError(QStringLiteral("check takes at least one FILE"), s.err);
    // Checked after all words are read, so option order does not matter.
    if ((o.json || todayGiven) && !o.rules)
        return usageError(QStringLiteral("--json and --today go with --rules"), s.err);
    if (!todayGiven)
        o.today = QDate::currentDate();

    int status = 0;
    for (const QString& path : o.files) {
        const int fileStatus = checkFile(path, o, regional, s);
        // The highest status wins; for example, files giving 1 and 2 give 2. A file that fails to
        // open does not stop later files.
        status = std::max(status, fileStatus);
    }
    // Flushed so every line is written before the status is returned.
    std::fflush(s.out);
    return status;
}

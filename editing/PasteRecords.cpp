/*
 * Stores pasted clipboard rows in the well table, as new records or over given ones.
 * readPastedNumber turns a pasted number into a value, first by the regional reading and else with
 * '.' as decimal point and ',' between groups of three digits. setCell writes one cell through it,
 * and pasteRecords walks the clipboard rows from request.firstRow, posting each as one record
 * inside a single "Paste" undo step and listing the rows the table's rules refuse. A progress
 * callback may stop it between rows.
 */
#include "editing/PasteRecords.h"

#include "records/UndoHistory.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <algorithm>
#include <string>

std::optional<double> readPastedNumber(QByteArrayView text, const RegionalSettings& regional)
{
    // Only text the regional reading refuses is tried below.
    if (const auto value = regional.parseNumber(text))
        return value;
    // '.' as the decimal point, ',' between groups of three digits.
    qsizetype b = 0, e = text.size();
    // Blanks are trimmed only on this second reading; one sign may follow them.
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    std::string plain;
    qsizetype i = b;
    if (i < e && (text[i] == '-' || text[i] == '+'))
        plain += text[i++];
    // A ',' is allowed after one to three digits and then after each run of exactly three, checked
    // again at the end: "1,234.5" gives "1234.5", while "12,34", "1234,567" and "1,2345" are
    // refused.
    int groupDigits = -1; // digits since the last separator, -1 before any
    int digits = 0;
    for (; i < e && text[i] != '.'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            ++digits;
            if (groupDigits >= 0)
                ++groupDigits;
        } else if (c == ',' && digits > 0 && (groupDigits < 0 ? digits <= 3 : groupDigits == 3)) {
            groupDigits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (groupDigits >= 0 && groupDigits != 3)
        return std::nullopt;
    // Only digits may follow '.', so a second '.' or a ',' there is refused; "." alone has no
    // digits and is refused too.
    if (i < e) {
        plain += '.';
        for (++i; i < e; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            plain += text[i];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // Through the regional reading again, so the same limits apply.
    QByteArray regionalForm = QByteArray::fromStdString(plain);
    // For "1234.5" and ',' as decimal separator the text read is "1234,5".
    regionalForm.replace('.', regional.decimalSeparator());
    return regional.parseNumber(regionalForm);
}

namespace {
void setCell(TVantrelDM& dm, int field, QByteArrayView cell, bool overwrite)
{
    TWellField& f = dm.kbmVANTREL.Field(field);
    if (cell.isEmpty()) {
        // A new record keeps what the insert put there; an overwritten
        // cell is emptied as typing nothing into it would. Sheen keeps an
        // empty text apart from no value, as its cell does.
        if (!overwrite)
            return;
        if (field == fiSheen)
            f.SetAsString({});
        else
            f.Clear();
        return;
    }
    if (f.def().type == FieldType::Float) {
        const auto value = readPastedNumber(cell, dm.kbmVANTREL.regional());
        if (!value)
            throw EVantrelError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                    .arg(QString::fromLatin1(cell), QString::fromLatin1(f.def().name)));
        f.SetAsFloat(*value);
        return;
    }
    f.SetAsString(cell);
}
} // namespace

TPasteResult pasteRecords(TVantrelDM& dm, const TPasteRequest& request)
{
    TPasteResult result;
    const TClipboardTable& cells = *request.cells;
    TWellTable& table = dm.kbmVANTREL;
    table.CheckBrowseMode();
    // With target rows, each clipboard row replaces the record at the same index of targetRows,
    // and the count is the smaller of the two; without them, each row is appended.
    const bool overwrite = !request.targetRows.empty();
    // With 10 clipboard rows, firstRow 1 and 4 target rows, total is min(9, 4) = 4.
    int total = cells.rowCount() - request.firstRow;
    if (overwrite)
        total = std::min<int>(total, static_cast<int>(request.targetRows.size()));
    if (total <= 0)
        return result;
    const bool wasDirty = dm.IsDirty();
    {
        TUndoStepScope step(dm.undoHistory, "Paste");
        const TDisabledControls controls(table);
        const int columns = static_cast<int>(request.fields.size());
        for (int n = 0; n < total; ++n) {
            // Progress is reported every 256 rows, never before the first; a false answer stops,
            // keeping the rows already stored in the step.
            if (request.progress && n % 256 == 0 && n > 0 && !request.progress(n, total)) {
                result.stopped = true;
                break;
            }
            const int row = request.firstRow + n;
            try {
                if (overwrite) {
                    table.MoveTo(request.targetRows[static_cast<std::size_t>(n)]);
                    table.Edit();
                } else {
                    table.Append();
                }
                // A line's missing cells leave their fields alone.
                const int present = std::min(columns, cells.cellCount(row));
                // Clipboard cells past the request's fields are ignored, and a field of -1 leaves
                // its column unused.
                for (int c = 0; c < present; ++c) {
                    const int field = request.fields[static_cast<std::size_t>(c)];
                    if (field >= 0)
                        setCell(dm, field, cells.cell(row, c), overwrite);
                }
                table.Post();
                if (result.firstRow < 0)
                    result.firstRow = table.CurrentRow();
                ++result.stored;
            } catch (const EVantrelError& e) {
                // Cancel drops the append or the edit, so a refused row leaves no partial record;
                // the refusal keeps its 1-based place among the pasted rows and its clipboard
                // line.
                table.Cancel();
                ++result.refusedCount;
                if (result.refused.size() < TPasteResult::kKeptRefusals)
                    result.refused.push_back({n + 1, cells.lineOf(row), e.message()});
            }
        }
        // Named inside the scope, once the count is known, so the name applies to the step that
        // closes at the brace.
        step.setName("Paste " + QByteArray::number(result.stored) + (result.stored == 1 ? " record" : " records"));
    }
    if (result.stored == 0)
        dm.restoreDirtyAfterNoChange(wasDirty);
    // Reports completion even after a stop.
    if (request.progress)
        request.progress(total, total);
    return result;
}

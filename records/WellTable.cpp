/*
 * Holds the well records in a packed store with a cursor and at most one pending record, and
 * formats numbers for display and export. Reads go through activeField, which serves the pending
 * record while an edit or insert is open and the cursor's row otherwise. TWellField objects
 * forward to it and to the setters, which change only the pending record. Post checks the required
 * fields, writes the record into the store, tells the journal and emits row signals. Navigation
 * first posts or cancels an open record. DisableControls and EnableControls fold the changes
 * between them into one aboutToReset/resetDone pair.
 */
#include "records/WellTable.h"

#include "records/AsciiText.h"
#include "records/VantrelError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
QString fieldName(int field)
{
    // Field names are ASCII constants, read as Latin-1 for messages.
    return QString::fromLatin1(kWellFields[field].name);
}

} // namespace

QByteArray formatTwoDecimals(double value, char decimalSeparator)
{
    QByteArray out;
    appendTwoDecimals(out, value, decimalSeparator);
    return out;
}

void appendTwoDecimals(QByteArray& text, double value, char decimalSeparator)
{
    // NaN and the infinities are written as words, without a decimal separator.
    if (!std::isfinite(value)) {
        text.append(std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF");
        return;
    }
    // Round on the 15 significant digits a double carries, half away from
    // zero, as a decimal pattern does; not on the exact binary value.
    // Built in stack buffers: exports and the grid call this for every cell.
    char buf[40];
    // Precision 14 gives one digit, a point, 14 digits and the exponent. For 2.675 that is
    // 2.67500000000000e+00, so digits holds 267500000000000 and the exponent is 0.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    *res.ptr = 0;
    char digits[15];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // For 2.675, keep is 3, so "267" is kept and the next digit 5 rounds it to "268", written
    // 2.68.
    const int keep = exponent + 1 + 2; // digits up to the hundredths
    // The value times 100, rounded, as decimal digits (at most 309 + 2),
    // with room in front for a carry and for zeros up to three digits.
    char room[3 + 320];
    char* h = room + 3;
    int n = 0;
    // Below 0.01: keep 0 means the first digit is the thousandths, so 0.005 gives 1 hundredth and
    // 0.004 gives 0. A keep below 0 always gives 0.
    if (keep <= 0) {
        h[0] = (keep == 0 && digits[0] >= '5') ? '1' : '0';
        n = 1;
    } else if (keep >= 15) {
        std::memcpy(h, digits, 15);
        std::memset(h + 15, '0', static_cast<size_t>(keep - 15));
        n = keep;
    } else {
        std::memcpy(h, digits, static_cast<size_t>(keep));
        n = keep;
        // The carry runs from the right. For 9.995, "999" turns to "000" and a 1 goes into the
        // room in front, giving 1000, written 10.00.
        if (digits[keep] >= '5') {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (h[i] == '9') {
                    h[i] = '0';
                } else {
                    ++h[i];
                    break;
                }
            }
            if (i < 0) {
                *--h = '1';
                ++n;
            }
        }
    }
    while (n > 1 && h[0] == '0') {
        ++h;
        --n;
    }
    // A value that rounds to zero gets no sign, so -0.004 gives .00 rather than -.00.
    const bool isZero = n == 1 && h[0] == '0';
    // At least three digits, so there is an integer digit and two decimals; 1 hundredth becomes
    // 001.
    while (n < 3) {
        *--h = '0';
        ++n;
    }
    char out[1 + 320 + 1];
    int o = 0;
    if (value < 0 && !isZero)
        out[o++] = '-';
    const int intLen = n - 2;
    // A lone zero integer part is left out, so 0.5 is written .50.
    if (!(intLen == 1 && h[0] == '0')) {
        std::memcpy(out + o, h, static_cast<size_t>(intLen));
        o += intLen;
    }
    out[o++] = decimalSeparator;
    out[o++] = h[n - 2];
    out[o++] = h[n - 1];
    text.append(out, o);
}

// Writes a count of hundredths into out and returns its length, or -1 when the count lies outside
// the open range ±kMaxExactHundredths. Example: 12345 gives 123.45 and -5 gives -.05.
int writeHundredths(char* out, std::int64_t hundredths, char decimalSeparator)
{
    if (hundredths <= -kMaxExactHundredths || hundredths >= kMaxExactHundredths)
        return -1;
    // The magnitude, taken as unsigned and written low digit first.
    std::uint64_t a = hundredths < 0 ? std::uint64_t(-hundredths) : std::uint64_t(hundredths);
    char digits[kMaxHundredthsText];
    int n = 0;
    do {
        digits[n++] = char('0' + a % 10);
        a /= 10;
    } while (a > 0);
    // Two decimals always; no integer digit when it would be a lone zero.
    while (n < 2)
        digits[n++] = '0';
    int o = 0;
    if (hundredths < 0)
        out[o++] = '-';
    for (int i = n - 1; i >= 2; --i)
        out[o++] = digits[i];
    out[o++] = decimalSeparator;
    out[o++] = digits[1];
    out[o++] = digits[0];
    return o;
}

void appendNumber15(QByteArray& out, double value)
{
    // Zero, negative zero included, is written 0.
    if (value == 0) {
        out.append('0');
        return;
    }
    char buf[40];
    // Shortest general form, up to 15 significant digits, like %.15g: 0.1 gives 0.1 and 1e20 gives
    // 1e+20.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    out.append(buf, res.ptr - buf);
}

// ---------------------------------------------------------------- fields

bool TWellField::IsNull() const
{
    // Read through the table, so a field shows the pending record while one is open and the
    // cursor's row otherwise.
    return m_table->activeField(m_index).null;
}

void TWellField::Clear()
{
    m_table->clearField(m_index);
}

QByteArray TWellField::AsString() const
{
    const TStoredField value = m_table->activeField(m_index);
    // A null value gives an empty array. Numbers come through plainText with up to 15 digits,
    // unlike DisplayText.
    return value.null ? QByteArray() : m_table->plainText(value, m_index);
}

QByteArrayView TWellField::TextView() const
{
    // Non-text fields give an empty view.
    return def().type == FieldType::Text ? m_table->activeField(m_index).text : QByteArrayView();
}

QByteArray TWellField::DisplayText() const
{
    // Numbers show with two decimals and the regional separator; other types as AsString.
    if (def().type == FieldType::Float)
        return IsNull() ? QByteArray() : formatTwoDecimals(AsFloat(), m_table->regional().decimalSeparator());
    return AsString();
}

void TWellField::SetAsString(QByteArrayView text)
{
    switch (def().type) {
    // Text longer than the field's size is cut without an error.
    case FieldType::Text: m_table->setText(m_index, text); return;
    case FieldType::Date: {
        // An empty text clears a date or number rather than failing to parse.
        if (text.isEmpty()) {
            Clear();
            return;
        }
        const auto date = m_table->regional().parseDate(text);
        if (!date)
            throw EVantrelError(QStringLiteral("'%1' is not a valid date").arg(QString::fromLatin1(text)));
        SetAsDate(*date);
        return;
    }
    case FieldType::Float: {
        if (text.isEmpty()) {
            Clear();
            return;
        }
        // Parsed by the regional settings; a failure throws and leaves the pending value
        // unchanged.
        const auto value = m_table->regional().parseNumber(text);
        if (!value)
            throw EVantrelError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                    .arg(QString::fromLatin1(text), fieldName(m_index)));
        SetAsFloat(*value);
        return;
    }
    }
}

void TWellField::FocusControl()
{
    // A read with its controls disabled absorbs its refusals; no view follows them.
    if (!m_table->ControlsDisabled())
        emit m_table->focusFieldRequested(m_index);
}

double TWellField::AsFloat() const
{
    // Fields of other types read as 0.
    if (def().type != FieldType::Float)
        return 0;
    return m_table->activeField(m_index).number;
}

void TWellField::SetAsFloat(double value)
{
    if (def().type != FieldType::Float)
        throw EVantrelError(QStringLiteral("Field '%1' is not a number field").arg(fieldName(m_index)));
    m_table->setFloat(m_index, value);
}

QDate TWellField::AsDate() const
{
    const TStoredField value = m_table->activeField(m_index);
    // A null or non-date field gives an invalid QDate.
    if (def().type != FieldType::Date || value.null)
        return {};
    return QDate::fromJulianDay(value.julianDay);
}

void TWellField::SetAsDate(QDate date)
{
    if (def().type != FieldType::Date)
        throw EVantrelError(QStringLiteral("Field '%1' is not a date field").arg(fieldName(m_index)));
    // An invalid date stores null, so SetAsDate(QDate()) clears the field.
    if (!date.isValid()) {
        Clear();
        return;
    }
    m_table->setDate(m_index, date);
}

// ---------------------------------------------------------------- table

TWellTable::TWellTable(const RegionalSettings& regional, QObject* parent) : QObject(parent), m_regional(regional)
{
    // Reserved up front so the ten fields are built in place without reallocation.
    m_fields.reserve(kWellFieldCount);
    for (int i = 0; i < kWellFieldCount; ++i)
        m_fields.emplace_back(*this, i);
}

TWellTable::~TWellTable() = default;

void TWellTable::checkActive() const
{
    if (!Active())
        throw EVantrelError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TWellTable::checkPending() const
{
    if (!IsPending())
        throw EVantrelError(QStringLiteral("Dataset not in edit or insert mode"));
}

void TWellTable::setState(TableState state)
{
    // Setting the same state again emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    // Bound controls that are disabled learn the state at EnableControls: a
    // read must not make the grid follow each record into the insert state.
    if (m_disableCount == 0)
        emit stateChanged(state);
}

// Tells a change whether to send its own row signals. While controls are disabled it answers
// false, and the batch's first change sends aboutToReset. EnableControls closes the batch with
// resetDone, so listeners see one reset for all of it.
bool TWellTable::notifying()
{
    if (m_disableCount == 0)
        return true;
    if (!m_batchChanged) {
        m_batchChanged = true;
        emit aboutToReset();
    }
    return false;
}

void TWellTable::DisableControls()
{
    // Calls nest; only the outermost records the state that EnableControls compares against.
    if (m_disableCount++ == 0)
        m_stateBeforeBatch = m_state;
}

void TWellTable::EnableControls()
{
    // An unmatched call is ignored.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount != 0)
        return;
    if (m_batchChanged) {
        // The reset stands for every change, the state's too.
        m_batchChanged = false;
        emit resetDone();
    } else if (m_state != m_stateBeforeBatch) {
        emit stateChanged(m_state);
    }
}

void TWellTable::Open()
{
    if (Active())
        return;
    // The reset pair is sent here only when controls are enabled; otherwise the batch's reset
    // covers the open.
    const bool notify = notifying();
    if (notify)
        emit aboutToReset();
    m_store.clear(false);
    m_cur = -1;
    m_eof = m_bof = true;
    m_modified = false;
    setState(TableState::Browse);
    if (notify)
        emit resetDone();
    if (AfterOpen)
        AfterOpen();
}

void TWellTable::Close()
{
    if (!Active())
        return;
    const bool notify = notifying();
    if (notify)
        emit aboutToReset();
    m_store.clear(true);
    clearPending();
    m_cur = -1;
    m_eof = m_bof = true;
    m_modified = false;
    setState(TableState::Inactive);
    if (m_journal)
        m_journal->tableEmptied();
    if (notify)
        emit resetDone();
    if (AfterClose)
        AfterClose();
}

TRecordStore TWellTable::copyOfRecords() const
{
    TRecordStore out = m_store.copy();
    // The copy shows the rows as a Post would leave them. A modified pending record goes at its
    // insert row or over the cursor's row; an unmodified one is left out.
    if (IsPending() && m_modified) {
        WellRecord rec = m_pending.rec;
        rec.desc = rec.descLen == WellRecord::kNullDesc ? nullptr : m_pending.desc.data();
        if (m_state == TableState::Insert)
            out.insert(m_insertRow, rec);
        else
            out.replace(m_cur, rec);
    }
    return out;
}

void TWellTable::assignRecords(TRecordStore records)
{
    checkActive();
    // The records are taken over whole and any pending record is dropped. The cursor goes to row
    // 0, or -1 when empty.
    const bool notify = notifying();
    if (notify)
        emit aboutToReset();
    m_store = std::move(records);
    clearPending();
    m_modified = false;
    m_cur = m_store.empty() ? -1 : 0;
    m_eof = m_bof = m_store.empty();
    setState(TableState::Browse);
    if (m_journal)
        m_journal->tableEmptied();
    if (notify)
        emit resetDone();
}

void TWellTable::beginPending(TableState state, int insertRow)
{
    clearPending();
    // insertRow is where Post will place the record.
    m_insertRow = insertRow;
    m_modified = false;
    setState(state);
}

void TWellTable::Append()
{
    checkActive();
    // An open record is posted or dropped first. The new record goes after the last row, and the
    // cursor's row is kept for Cancel.
    CheckBrowseMode();
    m_rowBeforeInsert = m_cur;
    beginPending(TableState::Insert, RecordCount());
    if (AfterInsert)
        AfterInsert();
}

void TWellTable::Insert()
{
    checkActive();
    CheckBrowseMode();
    m_rowBeforeInsert = m_cur;
    // The new record goes before the cursor's row, or at row 0 on an empty table.
    beginPending(TableState::Insert, m_cur < 0 ? 0 : m_cur);
    if (AfterInsert)
        AfterInsert();
}

void TWellTable::Edit()
{
    checkActive();
    if (IsPending())
        return;
    // Editing an empty table starts an insert instead.
    if (m_store.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit();
    const WellRecord rec = m_store.record(m_cur);
    clearPending();
    m_pending.rec = rec;
    // The pending record gets its own copy of the description, apart from the store's bytes.
    if (rec.descLen != WellRecord::kNullDesc)
        m_pending.desc.assign(rec.desc, rec.descLen);
    m_modified = false;
    setState(TableState::Edit);
    if (AfterEdit)
        AfterEdit();
}

void TWellTable::Post()
{
    checkActive();
    checkPending();
    if (BeforePost)
        BeforePost();
    // The first null required field, in field order, gets the focus and names the error. Nothing
    // is stored and the record stays pending.
    if (const int missing = missingRequiredField(m_pending.rec); missing >= 0) {
        Field(missing).FocusControl();
        throw EVantrelError(requiredFieldMessage(missing));
    }
    // The pending description is always the record's own copy (Edit takes one).
    WellRecord rec = m_pending.rec;
    rec.desc = rec.descLen == WellRecord::kNullDesc ? nullptr : m_pending.desc.data();
    // An insert moves later rows and gets the insert signal pair; an edit keeps row numbers and
    // gets rowChanged.
    if (m_state == TableState::Insert) {
        const bool notify = notifying();
        if (notify)
            emit rowsAboutToBeInserted(m_insertRow, m_insertRow);
        m_store.insert(m_insertRow, rec);
        m_cur = m_insertRow;
        if (m_journal)
            m_journal->recordInserted(m_cur, m_store.packedAt(m_cur));
        if (notify)
            emit rowsInserted(m_insertRow, m_insertRow);
    } else {
        // Copied first: a replace may move the arena the old bytes lie in.
        const QByteArray before = m_journal ? m_store.packedAt(m_cur).toByteArray() : QByteArray();
        m_store.replace(m_cur, rec);
        if (m_journal)
            m_journal->recordReplaced(m_cur, before, m_store.packedAt(m_cur));
        // Asked after the change here; inside a batch this opens the reset, which EnableControls
        // ends.
        if (notifying())
            emit rowChanged(m_cur);
    }
    m_eof = m_bof = false;
    clearPending();
    m_modified = false;
    setState(TableState::Browse);
    if (AfterPost)
        AfterPost();
}

// Appends count records laid back to back at packed, with sizes[i] the byte length of the i-th.
// Each is journalled as an insert at the current end.
void TWellTable::appendPacked(const unsigned char* packed, const std::uint32_t* sizes, int count)
{
    checkActive();
    CheckBrowseMode();
    if (count <= 0)
        return;
    // One reset for the run, also when the arena runs out part way.
    const bool notify = notifying();
    if (notify)
        emit aboutToReset();
    const int before = RecordCount();
    // Runs on success and on failure, so the aboutToReset above is always closed. The cursor ends
    // on the last stored record, including records stored before a failure.
    const auto finish = [&] {
        if (!m_store.empty()) {
            m_cur = RecordCount() - 1;
            m_eof = m_bof = false;
        }
        if (notify)
            emit resetDone();
    };
    try {
        for (int i = 0; i < count; ++i) {
            m_store.appendPacked(packed, sizes[i]);
            if (m_journal)
                m_journal->recordInserted(RecordCount() - 1,
                                          QByteArrayView(reinterpret_cast<const char*>(packed), qsizetype(sizes[i])));
            packed += sizes[i];
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // Once for the run, on its last record: what follows a post (the
    // document's last Global_ID) sees the record a run of posts ends on.
    if (RecordCount() > before && AfterPost)
        AfterPost();
}

int TWellTable::missingRequiredField(const WellRecord& record)
{
    // Returns the first required field that is null, or -1 when all are set.
    for (int i = 0; i < kWellFieldCount; ++i)
        if (kWellFields[i].required && record.isNull(i))
            return i;
    return -1;
}

QString TWellTable::requiredFieldMessage(int field)
{
    return QStringLiteral("Field '%1' must have a value").arg(fieldName(field));
}

std::int32_t TWellTable::storedJulianDay(QDate date)
{
    const qint64 jd = date.toJulianDay();
    // INT32_MIN is the stored mark of a null date, so that day would read back as null. It is
    // refused, along with any day beyond int32.
    if (jd <= INT32_MIN || jd > INT32_MAX)
        throw EVantrelError(QStringLiteral("Date out of range"));
    return static_cast<std::int32_t>(jd);
}

void TWellTable::Cancel()
{
    if (!IsPending())
        return;
    if (m_state == TableState::Insert)
        m_cur = m_rowBeforeInsert < RecordCount() ? m_rowBeforeInsert : RecordCount() - 1;
    clearPending();
    m_modified = false;
    setState(TableState::Browse);
}

void TWellTable::Delete()
{
    checkActive();
    // Deleting an unposted new record just drops it.
    if (m_state == TableState::Insert) {
        Cancel();
        return;
    }
    if (m_store.empty())
        throw EVantrelError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // Changes being edited are discarded, not posted, before the row goes.
    if (m_state == TableState::Edit) {
        clearPending();
        m_modified = false;
        setState(TableState::Browse);
    }
    const int row = m_cur;
    if (m_journal)
        m_journal->rowsDeleting(*this, {row});
    const bool notify = notifying();
    if (notify)
        emit rowsAboutToBeRemoved(row, row);
    m_store.erase(row);
    // After the last row is deleted the cursor moves to the new last row, or -1.
    if (m_cur >= RecordCount())
        m_cur = RecordCount() - 1;
    m_eof = m_bof = m_store.empty();
    if (notify)
        emit rowsRemoved(row, row);
    if (AfterDelete)
        AfterDelete();
}

void TWellTable::DeleteRows(std::vector<int> rows)
{
    checkActive();
    if (m_state == TableState::Insert)
        Cancel();
    // Duplicates and rows out of range are ignored. The whole set is announced as one reset,
    // whatever its size.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= RecordCount(); }),
               rows.end());
    if (rows.empty())
        return;
    if (m_state == TableState::Edit) {
        clearPending();
        m_modified = false;
        setState(TableState::Browse);
    }
    if (m_journal)
        m_journal->rowsDeleting(*this, rows);
    const bool notify = notifying();
    if (notify)
        emit aboutToReset();
    m_store.eraseRows(rows);
    // The cursor goes to the first deleted row's place, now the next surviving row, or to the last
    // row.
    m_cur = std::min(rows.front(), RecordCount() - 1);
    m_eof = m_bof = m_store.empty();
    if (notify)
        emit resetDone();
    if (AfterDelete)
        AfterDelete();
}

void TWellTable::CheckBrowseMode()
{
    if (!IsPending())
        return;
    // A modified pending record is posted, which throws on a missing required field; an untouched
    // one is cancelled.
    if (m_modified)
        Post();
    else
        Cancel();
}

void TWellTable::First()
{
    checkActive();
    CheckBrowseMode();
    m_cur = m_store.empty() ? -1 : 0;
    // bof stays set on the first row; eof is set only when the table is empty.
    m_bof = true;
    m_eof = m_store.empty();
}

void TWellTable::Last()
{
    checkActive();
    CheckBrowseMode();
    m_cur = RecordCount() - 1;
    m_eof = true;
    m_bof = m_store.empty();
}

void TWellTable::Next()
{
    checkActive();
    CheckBrowseMode();
    // At the last row, Next sets eof and stays put; Prior does the same with bof at row 0.
    if (m_cur + 1 < RecordCount()) {
        ++m_cur;
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void TWellTable::Prior()
{
    checkActive();
    CheckBrowseMode();
    if (m_cur > 0) {
        --m_cur;
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

void TWellTable::MoveTo(int row)
{
    checkActive();
    CheckBrowseMode();
    // Rows outside 0..RecordCount()-1 are refused.
    if (row < 0 || row >= RecordCount())
        throw EVantrelError(QStringLiteral("Record not found"));
    m_cur = row;
    m_eof = m_bof = false;
}

TBookmark TWellTable::GetBookmark() const
{
    // Without a cursor, the bookmark is invalid.
    if (m_cur < 0)
        return {};
    return {m_store.id(m_cur), m_cur};
}

int TWellTable::findRow(const TBookmark& bookmark) const
{
    if (!bookmark.isValid())
        return -1;
    // The row the bookmark was taken at is tried first; if rows moved, the id is searched row by
    // row. Example: id 7 taken at row 3 is found at row 2 after a row above it was deleted.
    if (bookmark.hint >= 0 && bookmark.hint < RecordCount() && m_store.id(bookmark.hint) == bookmark.id)
        return bookmark.hint;
    for (int i = 0; i < RecordCount(); ++i)
        if (m_store.id(i) == bookmark.id)
            return i;
    return -1;
}

void TWellTable::GotoBookmark(const TBookmark& bookmark)
{
    checkActive();
    CheckBrowseMode();
    const int row = findRow(bookmark);
    if (row < 0)
        throw EVantrelError(QStringLiteral("Record not found"));
    m_cur = row;
    m_eof = m_bof = false;
}

TWellField* TWellTable::FindField(QByteArrayView name)
{
    for (int i = 0; i < kWellFieldCount; ++i)
        if (equalsIgnoringAsciiCase(name, kWellFields[i].name))
            return &m_fields[static_cast<size_t>(i)];
    return nullptr;
}

TWellField& TWellTable::FieldByName(QByteArrayView name)
{
    if (TWellField* f = FindField(name))
        return *f;
    throw EVantrelError(QStringLiteral("Field '%1' not found").arg(QString::fromLatin1(name)));
}

// ---------------------------------------------------------------- values

TStoredField TWellTable::activeField(int field) const
{
    if (IsPending()) {
        // The pending description lives beside the record, not in it: the
        // record's own pointer is not set for a new record.
        if (field == fiGW_Meas_Desc) {
            TStoredField value;
            if (m_pending.rec.descLen != WellRecord::kNullDesc) {
                value.null = false;
                value.text = QByteArrayView(m_pending.desc.data(), static_cast<qsizetype>(m_pending.desc.size()));
            }
            return value;
        }
        return fieldOf(m_pending.rec, field);
    }
    // With no cursor the default TStoredField is returned.
    return m_cur >= 0 ? m_store.fieldAt(m_cur, field) : TStoredField();
}

void TWellTable::requireWritable() const
{
    checkActive();
    checkPending();
}

void TWellTable::setText(int field, QByteArrayView text)
{
    requireWritable();
    m_pending.rec.setText(field, text.data(), static_cast<std::size_t>(text.size()));
    // The pending description keeps its own copy, beside the record.
    if (field == fiGW_Meas_Desc) {
        // rec.setText left desc pointing at the caller's text and descLen at the cut length. Those
        // bytes are copied and the pointer cleared, so the pending record keeps no pointer into
        // the caller's memory.
        m_pending.desc.assign(text.data(), m_pending.rec.descLen);
        m_pending.rec.desc = nullptr;
    }
    markModified(field);
}

void TWellTable::clearField(int field)
{
    requireWritable();
    m_pending.rec.clear(field);
    if (field == fiGW_Meas_Desc)
        m_pending.desc.clear();
    markModified(field);
}

void TWellTable::setFloat(int field, double value)
{
    requireWritable();
    m_pending.rec.setMeasurement(field, value);
    markModified(field);
}

void TWellTable::setDate(int field, QDate date)
{
    requireWritable();
    // The record has one date slot, so the field index is used only by markModified.
    m_pending.rec.julianDay = storedJulianDay(date);
    markModified(field);
}

bool TWellTable::isNullAt(int row, int field) const
{
    // Reads the store directly, ignoring any pending record.
    return m_store.isNull(row, field);
}

QByteArray TWellTable::plainText(const TStoredField& value, int field) const
{
    switch (kWellFields[field].type) {
    case FieldType::Text: return value.text.toByteArray();
    // Dates use the regional format and numbers up to 15 significant digits; DisplayText uses two
    // decimals instead.
    case FieldType::Date: return m_regional.formatDate(QDate::fromJulianDay(value.julianDay));
    case FieldType::Float: {
        QByteArray out;
        appendNumber15(out, value.number);
        return out;
    }
    }
    return {};
}

QByteArray TWellTable::asStringAt(int row, int field) const
{
    const TStoredField value = fieldAt(row, field);
    return value.null ? QByteArray() : plainText(value, field);
}

QByteArray TWellTable::displayTextAt(int row, int field) const
{
    QByteArray out;
    appendDisplayTextAt(out, row, field);
    return out;
}

void TWellTable::appendDisplayTextAt(QByteArray& out, int row, int field) const
{
    const TStoredField value = fieldAt(row, field);
    // A null value appends nothing.
    if (value.null)
        return;
    switch (kWellFields[field].type) {
    case FieldType::Float: appendTwoDecimals(out, value.number, m_regional.decimalSeparator()); return;
    case FieldType::Date: m_regional.appendDate(out, QDate::fromJulianDay(value.julianDay)); return;
    case FieldType::Text: out.append(value.text); return;
    }
}

// ---------------------------------------------------------------- taking back

void TWellTable::restoreRecord(int row, QByteArrayView packed)
{
    checkActive();
    if (IsPending())
        throw EVantrelError(QStringLiteral("Dataset in edit or insert mode"));
    WellRecord rec;
    TRecordId ownId = 0;
    // The id read from the packed bytes is not used.
    unpackRecord(reinterpret_cast<const unsigned char*>(packed.data()), rec, ownId);
    m_store.replace(row, rec); // keeps the row's id, so the views keep the record
    m_cur = row;
    m_eof = m_bof = false;
    if (notifying())
        emit rowChanged(row);
}

void TWellTable::restoreRows(const std::vector<TRowRun>& runs, QByteArrayView packed)
{
    checkActive();
    if (IsPending())
        throw EVantrelError(QStringLiteral("Dataset in edit or insert mode"));
    if (runs.empty())
        return;
    // A single row gets the insert signal pair; any larger restore is announced as a reset.
    const bool one = runs.size() == 1 && runs.front().count == 1;
    const bool notify = notifying();
    const int first = runs.front().first;
    if (notify) {
        if (one)
            emit rowsAboutToBeInserted(first, first);
        else
            emit aboutToReset();
    }
    m_store.insertPacked(runs, packed);
    m_cur = first;
    m_eof = m_bof = false;
    if (notify) {
        if (one)
            emit rowsInserted(first, first);
        else
            emit resetDone();
    }
}

void TWellTable::removeRows(const std::vector<TRowRun>& runs)
{
    checkActive();
    if (IsPending())
        throw EVantrelError(QStringLiteral("Dataset in edit or insert mode"));
    if (runs.empty())
        return;
    // A single row gets the removal signal pair; anything larger is announced as a reset.
    const bool one = runs.size() == 1 && runs.front().count == 1;
    const int first = runs.front().first;
    const bool notify = notifying();
    if (notify) {
        if (one)
            emit rowsAboutToBeRemoved(first, first);
        else
            emit aboutToReset();
    }
    if (one) {
        m_store.erase(first);
    } else {
        // The rows of every run are listed for eraseRows.
        std::vector<int> rows;
        for (const TRowRun& run : runs)
            for (int k = 0; k < run.count; ++k)
                rows.push_back(run.first + k);
        m_store.eraseRows(rows);
    }
    // The cursor goes to the first run's row, or to the last remaining row, or -1 when the table
    // is empty.
    m_cur = std::min(first, RecordCount() - 1);
    m_eof = m_bof = m_store.empty();
    if (notify) {
        if (one)
            emit rowsRemoved(first, first);
        else
            emit resetDone();
    }
}

std::size_t TWellTable::storageBytes() const
{
    return m_store.bytesReserved();
}

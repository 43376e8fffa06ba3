#pragma once
// The in-memory well record table: states, cursor, pending record, events
// and change notifications that a QAbstractTableModel can sit on directly.

#include "records/RegionalSettings.h"
#include "records/RecordStore.h"
#include "records/WellRecord.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TWellTable;

// Hears every change the table stores, with the packed bytes involved, so a
// history can take them back. Not told of records put back by restoreRows,
// restoreRecord or removeRows.
class ITableJournal {
public:
    virtual ~ITableJournal() = default;
    // A posted edit: the stored record before and after.
    virtual void recordReplaced(int row, QByteArrayView before, QByteArrayView after) = 0;
    // A posted new record, now at row.
    virtual void recordInserted(int row, QByteArrayView packed) = 0;
    // Rows (ascending, in range) about to be deleted; packedAt reads them.
    virtual void rowsDeleting(const TWellTable& table, const std::vector<int>& rows) = 0;
    // Every record went: closed, or records assigned.
    virtual void tableEmptied() = 0;
};

enum class TableState { Inactive, Browse, Edit, Insert };

// A field of the table, read and written through the table's active buffer:
// the pending record in edit or insert state, else the current record.
class TWellField {
public:
    TWellField(TWellTable& table, int index) : m_table(&table), m_index(index) {}

    int index() const { return m_index; }
    const FieldDef& def() const { return kWellFields[m_index]; }
    QByteArray FieldName() const { return def().name; }

    bool IsNull() const;
    void Clear();
    // Plain text: texts as stored, dates in the regional short form, numbers
    // in their shortest form; null gives the empty text.
    QByteArray AsString() const;
    // The stored text of a text field, without a copy; valid until the next change.
    QByteArrayView TextView() const;
    // Text as the grid shows it: measurements with the "#.00" pattern.
    QByteArray DisplayText() const;
    // Text fields store text cut to their size; the empty text is a value.
    // Dates and numbers convert it, and an empty text clears them.
    void SetAsString(QByteArrayView text);
    double AsFloat() const;
    void SetAsFloat(double value);
    QDate AsDate() const;
    void SetAsDate(QDate date);
    // Asks the bound view to put the focus on this field (a rule that
    // refuses a post names the field to correct).
    void FocusControl();

private:
    TWellTable* m_table;
    int m_index;
};

struct TBookmark {
    TRecordId id = 0;
    int hint = -1;
    bool isValid() const { return id != 0; }
};

class TWellTable : public QObject {
    Q_OBJECT
public:
    explicit TWellTable(const RegionalSettings& regional, QObject* parent = nullptr);
    ~TWellTable() override;

    // Events, in the order a data set raises them.
    std::function<void()> BeforePost, AfterPost, AfterInsert, BeforeEdit, AfterEdit, AfterDelete, AfterOpen,
        AfterClose;

    void Open();
    void Close();
    bool Active() const { return m_state != TableState::Inactive; }
    TableState State() const { return m_state; }
    bool IsPending() const { return m_state == TableState::Edit || m_state == TableState::Insert; }
    bool Modified() const { return m_modified; }

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Deletes these rows (any order, repeats ignored) in one pass over the
    // table, as one reset of the views; the cursor goes to the row after the
    // first one deleted.
    void DeleteRows(std::vector<int> rows);
    // Posts a changed pending record, drops an unchanged one.
    void CheckBrowseMode();
    // Appends records a read has built and checked itself (each packed by
    // packRecord without an id, sizes[i] bytes, one after another) as Append
    // and Post would, but without their events for each record: the last
    // one becomes current and AfterPost runs once, for it.
    void appendPacked(const unsigned char* packed, const std::uint32_t* sizes, int count);

    // The message Post refuses a record with for a required field that is
    // empty, and that field; -1 and no message when none is.
    static int missingRequiredField(const WellRecord& record);
    static QString requiredFieldMessage(int field);
    // A date as the table stores it; raises EVantrelError when it cannot.
    static std::int32_t storedJulianDay(QDate date);

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const { return m_store.size(); }
    // Room for this many records in all, so a large read does not regrow.
    void reserve(int records) { m_store.reserve(static_cast<size_t>(records)); }
    // Row of the current record (0-based), -1 when the table is empty.
    int CurrentRow() const { return m_cur; }
    void MoveTo(int row);

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    // Row of the bookmarked record (its hint first), -1 when it is gone.
    int findRow(const TBookmark& bookmark) const;

    // While disabled, change notifications are held back; enabling again
    // sends one reset for the whole batch.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    TWellField& Field(int index) { return m_fields[static_cast<size_t>(index)]; }
    TWellField* FindField(QByteArrayView name);
    TWellField& FieldByName(QByteArrayView name);

    const RegionalSettings& regional() const { return m_regional; }

    // Direct read access to stored rows, for views and the writer. The
    // record is a copy; its description points into the table and is valid
    // until the next change.
    WellRecord recordAt(int row) const { return m_store.record(row); }
    TRecordId idAt(int row) const { return m_store.id(row); }
    // One field of a stored row without copying the record; a text is valid
    // until the next change.
    TStoredField fieldAt(int row, int field) const { return m_store.fieldAt(row, field); }
    void prefetchRecord(int row) const { m_store.prefetch(row); }
    void prefetchSlot(int row) const { m_store.prefetchSlot(row); }
    // A stored row's packed record in place (see packedFields), valid until the next change.
    const unsigned char* packedBytesAt(int row) const { return m_store.packedBytesAt(row); }
    // Calls f(row) for each of rows, asking for records a few rows ahead:
    // rows in a view's order lie anywhere in memory.
    template <class F>
    void forEachRow(const std::vector<std::uint32_t>& rows, F&& f) const
    {
        forEachRow(rows.data(), rows.size(), std::forward<F>(f));
    }
    template <class F>
    void forEachRow(const std::uint32_t* rows, std::size_t n, F&& f) const
    {
        constexpr std::size_t kSlotAhead = 16, kRecordAhead = 8;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kSlotAhead < n)
                m_store.prefetchSlot(static_cast<int>(rows[i + kSlotAhead]));
            if (i + kRecordAhead < n)
                m_store.prefetch(static_cast<int>(rows[i + kRecordAhead]));
            f(rows[i]);
        }
    }
    bool isNullAt(int row, int field) const;
    QByteArray asStringAt(int row, int field) const;
    QByteArray displayTextAt(int row, int field) const;
    // The same text appended to out, without a buffer of its own (exports).
    void appendDisplayTextAt(QByteArray& out, int row, int field) const;

    // The stored rows, with a changed pending record in its place (a new one
    // inserted, an edited one replacing its row): what a save would write if
    // the pending record posted. A cheap copy that another thread may read.
    TRecordStore copyOfRecords() const;
    // Takes records as the table's rows, in browse state on the first; the
    // views see one reset. The table must be open.
    void assignRecords(TRecordStore records);

    // Bytes held per stored record, the description pool included.
    std::size_t storageBytes() const;

    // Not owned; null for none.
    void setJournal(ITableJournal* journal) { m_journal = journal; }
    ITableJournal* journal() const { return m_journal; }
    QByteArrayView packedAt(int row) const { return m_store.packedAt(row); }
    // Taking changes back and doing them again: records as they were, put
    // in place without the post's rules or events and without the journal.
    // The views hear each as a posted, inserted or deleted record would be
    // heard (many rows as one reset); the cursor goes to the first row put
    // back or changed, or the row after the removed ones. A pending record
    // must have been posted or cancelled first.
    void restoreRecord(int row, QByteArrayView packed);
    void restoreRows(const std::vector<TRowRun>& runs, QByteArrayView packed);
    void removeRows(const std::vector<TRowRun>& runs);

signals:
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void aboutToReset();
    void resetDone();
    // Not while controls are disabled: EnableControls sends the state then
    // if it differs (or a reset when records changed).
    void stateChanged(TableState state);
    // A field of the pending record was set or cleared.
    void pendingFieldChanged(int field);
    // The required-field check asks the bound view to focus this field.
    void focusFieldRequested(int field);

private:
    friend class TWellField;
    struct Pending {
        WellRecord rec;
        std::string desc;
    };
    // Empties the pending record; the description keeps its buffer, so a
    // read of a million records does not allocate one for each.
    void clearPending()
    {
        m_pending.rec = WellRecord{};
        m_pending.desc.clear();
    }

    void checkActive() const;
    void checkPending() const;
    void setState(TableState state);
    void beginPending(TableState state, int insertRow);
    // A field of the active buffer: the pending record, else the current one.
    TStoredField activeField(int field) const;
    // Plain text of a non-null field.
    QByteArray plainText(const TStoredField& value, int field) const;
    void markModified(int field)
    {
        m_modified = true;
        if (m_disableCount == 0)
            emit pendingFieldChanged(field);
    }
    void setText(int field, QByteArrayView text);
    void clearField(int field);
    void setFloat(int field, double value);
    void setDate(int field, QDate date);
    void requireWritable() const;
    // Batching of notifications while controls are disabled.
    bool notifying();

    RegionalSettings m_regional;
    ITableJournal* m_journal = nullptr;
    TRecordStore m_store;
    std::vector<TWellField> m_fields;
    Pending m_pending;
    TableState m_state = TableState::Inactive;
    int m_cur = -1;
    int m_insertRow = 0;
    int m_rowBeforeInsert = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    int m_disableCount = 0;
    bool m_batchChanged = false;
    TableState m_stateBeforeBatch = TableState::Browse; // as DisableControls found it
};

// Holds the table's bound controls disabled for a scope, so a walk over the
// table reaches the views as one reset at the end, also when it fails.
class TDisabledControls {
public:
    explicit TDisabledControls(TWellTable& table) : m_table(table) { m_table.DisableControls(); }
    ~TDisabledControls() { m_table.EnableControls(); }
    TDisabledControls(const TDisabledControls&) = delete;
    TDisabledControls& operator=(const TDisabledControls&) = delete;

private:
    TWellTable& m_table;
};

// Measurement text in the "#.00" form, with the given decimal separator.
QByteArray formatTwoDecimals(double value, char decimalSeparator);
void appendTwoDecimals(QByteArray& out, double value, char decimalSeparator);
// The same text of hundredths / 100 by integer arithmetic, for scans over
// many stored measurements (nearly all are whole hundredths): written to
// out (room for kMaxHundredthsText characters), its length; -1 when
// |hundredths| reaches kMaxExactHundredths, where the text rounds to
// fifteen significant digits and only appendTwoDecimals writes it.
inline constexpr int kMaxHundredthsText = 18;
inline constexpr std::int64_t kMaxExactHundredths = 1'000'000'000'000'000;
int writeHundredths(char* out, std::int64_t hundredths, char decimalSeparator);
// Shortest form with at most 15 significant digits, '.' as decimal point.
void appendNumber15(QByteArray& out, double value);

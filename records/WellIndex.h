#pragma once
// The table's records grouped by well: one well is every record with the same
// Global_ID and Field_Pt_Name, compared without letter case and without the
// blanks at either end. Charts read a well's rows from here instead of
// walking the table.
//
// The index is made on first use after the table was emptied or loaded (one
// pass, about 4 bytes a record plus each well's row list), then kept current
// by the table's change signals: a posted, inserted or deleted record moves
// only its own entries. Rows are the table's rows, so nothing here copies a
// record.

#include "records/WellRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TWellTable;

// What a well's records hold, for a chart's caption: records without a
// date cannot be placed at all, records with a date but no DTW are left out
// of the depth-to-water line.
struct TWellCounts {
    int records = 0;
    int withoutDate = 0;
    int withoutDtw = 0;   // dated records only
    int withDtfProd = 0;  // dated records only
    friend bool operator==(const TWellCounts&, const TWellCounts&) = default;
};

class TWellIndex : public QObject {
    Q_OBJECT
public:
    explicit TWellIndex(const TWellTable& table, QObject* parent = nullptr);

    // The comparison form of one Global_ID and Field_Pt_Name pair.
    static std::string wellKey(QByteArrayView globalId, QByteArrayView fieldPointName);
    // The same of one text: blanks at the ends dropped, letters folded to
    // lower case (Windows-1252 letters included).
    static QByteArray normalized(QByteArrayView text);

    // Wells are numbered once made; a well whose records are all deleted
    // keeps its number with no rows.
    int wellCount() const;
    int wellOfRow(int row) const;
    int findWell(QByteArrayView globalId, QByteArrayView fieldPointName) const;
    // The well's rows in table order.
    const std::vector<std::uint32_t>& rowsOf(int well) const;
    // The well's Global_ID and Field_Pt_Name as its first record holds them,
    // blanks at the ends dropped.
    QByteArray globalIdOf(int well) const;
    QByteArray fieldPointOf(int well) const;
    // The wells sharing this Global_ID that have records, ordered by their
    // field point's comparison form.
    std::vector<int> wellsOfGlobalId(QByteArrayView globalId) const;
    TWellCounts countsOf(int well) const;

    // True until the next use rebuilds after a reset of the table.
    bool isStale() const { return m_stale; }

signals:
    // A record of this well was stored, inserted or deleted, or moved to or
    // from it. Not sent for a reset.
    void wellChanged(int well);
    // The table was emptied or reloaded: every well number is void.
    void wellsReset();

private:
    struct Well {
        std::string key;
        std::vector<std::uint32_t> rows;
    };

    void ensureBuilt() const;
    void build() const;
    int wellForRow(int row, std::string& scratch) const;
    int addWell(const std::string& key) const;
    void onRowsInserted(int first, int last);
    void onRowsAboutToBeRemoved(int first, int last);
    void onRowsRemoved(int first, int last);
    void onRowChanged(int row);
    void onReset();
    void addRow(int well, std::uint32_t row);
    void dropRow(int well, std::uint32_t row);
    void shiftRows(std::uint32_t from, std::int64_t by);

    const TWellTable& m_table;
    // Built lazily from const readers, so the state is mutable.
    mutable bool m_stale = true;
    mutable std::vector<std::int32_t> m_wellOfRow;
    mutable std::vector<Well> m_wells;
    mutable std::unordered_map<std::string, int> m_byKey;
    // Wells by their Global_ID's comparison form, for the pick lists.
    mutable std::unordered_map<std::string, std::vector<int>> m_byGlobalId;
    std::vector<int> m_removing; // wells of rows about to be removed
};

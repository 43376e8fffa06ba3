#pragma once
// Checks every record of a well table against the rules of CheckRules.h and
// then follows the table's change signals, checking only the records that
// changed. Duplicates are found through an index of the records' keys (the
// Global_ID and Field_Pt_Name folded to upper case and trimmed of blanks at
// the ends, and the GW_Meas_Date), so an edit re-checks its record and the
// partners of its old and new key, never the whole table.
//
// Per record it keeps two bytes of problem bits and four of key group;
// messages are made only when asked for.

#include "checks/CheckRules.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class TWellTable;
struct WellRecord;

struct TCheckProblem {
    int row;
    int slot;
    TCheckRule rule;
    TCheckSeverity severity;
    int field;
    QString message;
};

class TRecordChecker : public QObject {
    Q_OBJECT
public:
    explicit TRecordChecker(const TWellTable& table, QObject* parent = nullptr);
    ~TRecordChecker() override;

    // The date the date rules compare with; today's local date unless set.
    void setToday(QDate today);
    QDate today() const { return m_today; }
    // How a duplicate's message names the first record of its key: by
    // default "record N" (the table's row, 1-based); the CLI names lines.
    void setPlaceName(std::function<QString(int row)> placeName);

    // Checks the whole table and from then on follows its changes.
    void checkAll();
    bool isFollowing() const { return m_following; }

    int rowCount() const { return static_cast<int>(m_masks.size()); }
    TProblemMask problemsAt(int row) const { return m_masks[static_cast<size_t>(row)]; }
    int errorCount() const { return m_errors; }
    int warningCount() const { return m_warnings; }
    // The first record of row's key when row repeats it, else -1.
    int duplicateOf(int row) const;
    QString message(int row, int slot) const;
    std::vector<TCheckProblem> problemsOf(int row) const;

signals:
    // After a full check and after each change the checker followed.
    void problemsChanged();

private:
    static constexpr quint32 kNoGroup = 0xFFFFFFFFu;

    void clear();
    TProblemMask fieldProblems(const WellRecord& record) const;
    void setMask(int row, TProblemMask mask);
    void setDuplicateBit(int row, bool on);
    quint32 findOrAddGroup(const WellRecord& record, quint64 hash);
    void joinGroup(int row, quint32 group);
    void leaveGroup(int row);
    // Smallest row from `from` on that belongs to group.
    int nextMember(quint32 group, int from) const;
    void growIndex();
    void checkRow(int row, bool known);

    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void resetDone();

    const TWellTable& m_table;
    QDate m_today;
    int m_todayDay = 0;
    int m_oldLimitDay = 0;
    std::function<QString(int)> m_placeName;
    bool m_following = false;

    std::vector<TProblemMask> m_masks;
    std::vector<quint32> m_groupOf;
    // The key groups, a column each, so that moving every first row after
    // an insert or delete is one pass over an array of rows.
    std::vector<quint64> m_groupHash;
    std::vector<quint32> m_groupFirst;
    std::vector<quint32> m_groupCount; // 0: unused, kept for the key's return
    std::vector<quint32> m_index; // open addressing: group + 1, 0 empty
    int m_errors = 0;
    int m_warnings = 0;
};

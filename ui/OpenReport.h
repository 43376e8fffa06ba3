#pragma once
// What an open, a paste or a replace left out, told without blocking: a bar
// above the grid with a count, and the details one click away in a dialog
// titled for what was done (an open's record, line, field and reason or
// value; a paste's line and reason; a replace's record, field and reason).

#include "deliverable/TextReader.h"

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QString>
#include <vector>

class QLabel;
class QPushButton;

struct TOpenReportRow {
    int recordNo = 0;
    int line = 0;
    QString field;   // empty for a record left out
    QString problem; // the reason, or the value as read before the cut
};

// What the report tells of: its details' title and columns follow.
enum class TReportKind { Open, Paste, Replace };

// "1 record was left out of the paste.", "3 records were left out of the replace."
QString pasteLeftOutSummary(qint64 leftOut);
QString replaceLeftOutSummary(qint64 leftOut);
// The details dialog's title for a kind of report.
QString reportDetailsTitle(TReportKind kind);

// "2 records were left out and 1 value was cut while opening wells.zip.";
// empty when nothing was left out or cut. Counts are grouped (2,999,000).
QString openReportSummary(const QString& fileName, qint64 leftOut, qint64 cut);
// Says that the list holds only the first records and values when the
// counts exceed what was kept; empty when everything is listed.
QString openReportListedNote(qint64 leftOut, qsizetype leftOutListed, qint64 cut, qsizetype cutListed);
// Records left out and values cut, in record order.
QList<TOpenReportRow> openReportRows(const std::vector<LeftOutRecord>& leftOut, const std::vector<CutValue>& cut);

class TOpenReportDialog : public QDialog {
    Q_OBJECT
public:
    TOpenReportDialog(const QString& summary, const QString& listedNote, const QList<TOpenReportRow>& rows,
                      QWidget* parent, TReportKind kind = TReportKind::Open);
};

class TOpenReportBar : public QFrame {
    Q_OBJECT
public:
    explicit TOpenReportBar(QWidget* parent);

    // Shows the bar for an open that left something out or cut something;
    // hides it otherwise. The counts are exact; the lists may hold only the
    // first of them.
    void showReport(const QString& fileName, qint64 leftOutCount, const std::vector<LeftOutRecord>& leftOut,
                    qint64 cutCount, const std::vector<CutValue>& cut);
    // Shows the bar with a summary of its own (a paste's or a replace's
    // refusals) and the rows its details list.
    void showRows(const QString& summary, const QList<TOpenReportRow>& rows, const QString& listedNote = {},
                  TReportKind kind = TReportKind::Open);
    void clear();

    QString text() const;
    const QList<TOpenReportRow>& rows() const { return m_rows; }
    TReportKind kind() const { return m_kind; }
    // The details dialog, modeless; it frees itself when closed.
    TOpenReportDialog* showDetails();

private:
    QLabel* m_text;
    QPushButton* m_details;
    QList<TOpenReportRow> m_rows;
    QString m_listedNote;
    TReportKind m_kind = TReportKind::Open;
};

/*
 * Builds the texts, rows and widgets that report what an open, a paste or a replace left out. The
 * free functions make count phrases that agree in number, the summary, and the note that the lists
 * were cut short. They also merge left-out records and cut values into one list ordered by record
 * number. TOpenReportBar keeps the latest summary, rows, note and kind: showReport derives them
 * for an open, and showRows takes them ready-made. showDetails passes them to a new
 * TOpenReportDialog, whose columns depend on the kind.
 */
#include "ui/OpenReport.h"

#include "records/Cp1252.h"
#include "ui/zrUtils.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString counted(qint64 n, const char* one, const char* many)
{
    // The singular wording is used only when n is exactly 1, so zero reads "0 records were left
    // out ...".
    return groupedCount(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

QString pasteLeftOutSummary(qint64 leftOut)
{
    return counted(leftOut, "record was left out of the paste.", "records were left out of the paste.");
}

QString replaceLeftOutSummary(qint64 leftOut)
{
    return counted(leftOut, "record was left out of the replace.", "records were left out of the replace.");
}

QString reportDetailsTitle(TReportKind kind)
{
    switch (kind) {
    case TReportKind::Paste: return QStringLiteral("Records left out of the paste");
    case TReportKind::Replace: return QStringLiteral("Records left out of the replace");
    // Open has no title of its own and falls through to the shared title below.
    case TReportKind::Open: break;
    }
    return QStringLiteral("Records left out and values cut");
}

QString openReportSummary(const QString& fileName, qint64 leftOut, qint64 cut)
{
    QStringList parts;
    if (leftOut > 0)
        parts << counted(leftOut, "record was left out", "records were left out");
    if (cut > 0)
        parts << counted(cut, "value was cut", "values were cut");
    // An empty result means nothing to report: showReport clears and hides the bar on it. For
    // leftOut 2 and cut 0 the result is "2 records were left out while opening wells.zip.".
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral(" and ")) + QStringLiteral(" while opening ") + fileName + QLatin1Char('.');
}

QString openReportListedNote(qint64 leftOut, qsizetype leftOutListed, qint64 cut, qsizetype cutListed)
{
    QStringList parts;
    // A part appears only for a list shorter than its exact count. For example, leftOut 5000 with
    // 1000 listed gives "Listed below: the first 1,000 records left out.".
    if (leftOut > leftOutListed)
        parts << QStringLiteral("the first ") + counted(leftOutListed, "record left out", "records left out");
    if (cut > cutListed)
        parts << QStringLiteral("the first ") + counted(cutListed, "value cut", "values cut");
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Listed below: ") + parts.join(QStringLiteral(" and ")) + QLatin1Char('.');
}

QList<TOpenReportRow> openReportRows(const std::vector<LeftOutRecord>& leftOut, const std::vector<CutValue>& cut)
{
    QList<TOpenReportRow> rows;
    for (const LeftOutRecord& r : leftOut)
        rows.append({r.recordNo, r.line, QString(), r.message});
    for (const CutValue& c : cut)
        rows.append({c.recordNo, c.line, QString::fromLatin1(c.field), cp1252::toUnicode(c.value)});
    // The sort is stable and left-out records are appended first. Within one record number,
    // left-out entries therefore precede cut values, and each list keeps its own order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TOpenReportRow& a, const TOpenReportRow& b) { return a.recordNo < b.recordNo; });
    return rows;
}

TOpenReportDialog::TOpenReportDialog(const QString& summary, const QString& listedNote,
                                     const QList<TOpenReportRow>& rows, QWidget* parent, TReportKind kind)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OpenReportDialog"));
    setWindowTitle(reportDetailsTitle(kind));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(summary, this));
    if (!listedNote.isEmpty()) {
        auto* note = new QLabel(listedNote, this);
        note->setObjectName(QStringLiteral("OpenReportListedNote"));
        layout->addWidget(note);
    }

    // Each kind lists what places its rows: a paste its clipboard lines, a
    // replace the records as the grid numbers them.
    enum Column { RecordColumn, LineColumn, FieldColumn, ReasonColumn };
    // columns[c] says what table column c shows, so one fill loop serves every kind.
    std::vector<Column> columns;
    QStringList headers;
    switch (kind) {
    case TReportKind::Open:
        columns = {RecordColumn, LineColumn, FieldColumn, ReasonColumn};
        headers = {QStringLiteral("Record"), QStringLiteral("Line"), QStringLiteral("Field"),
                   QStringLiteral("Reason or value read")};
        break;
    case TReportKind::Paste:
        columns = {LineColumn, ReasonColumn};
        headers = {QStringLiteral("Line"), QStringLiteral("Reason")};
        break;
    case TReportKind::Replace:
        columns = {RecordColumn, FieldColumn, ReasonColumn};
        headers = {QStringLiteral("Record"), QStringLiteral("Field"), QStringLiteral("Reason")};
        break;
    }
    auto* table = new QTableWidget(int(rows.size()), int(columns.size()), this);
    table->setObjectName(QStringLiteral("OpenReportTable"));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Numbers are right-aligned so their digits line up.
    const auto number = [](int n) {
        auto* item = new QTableWidgetItem(QString::number(n));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    for (int i = 0; i < rows.size(); ++i) {
        const TOpenReportRow& r = rows.at(i);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            QTableWidgetItem* item = nullptr;
            switch (columns[c]) {
            case RecordColumn: item = number(r.recordNo); break;
            case LineColumn: item = number(r.line); break;
            case FieldColumn:
                // The "(left out)" marker is only for an open: in a replace, an empty field stays
                // blank.
                item = new QTableWidgetItem(r.field.isEmpty() && kind == TReportKind::Open ? QStringLiteral("(left out)")
                                                                                         : r.field);
                break;
            case ReasonColumn: item = new QTableWidgetItem(r.problem); break;
            }
            // The table takes ownership of each item.
            table->setItem(i, int(c), item);
        }
    }
    table->resizeColumnsToContents();
    // Columns are sized to their contents first, then the last (reason) column takes the remaining
    // width.
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so clicking it closes the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 360);
}

TOpenReportBar::TOpenReportBar(QWidget* parent)
    : QFrame(parent)
    , m_text(new QLabel(this))
    , m_details(new QPushButton(QStringLiteral("Details..."), this))
{
    setObjectName(QStringLiteral("OpenReportBar"));
    setFrameShape(QFrame::StyledPanel);
    // The object-name selector limits the yellow background and border to the bar itself, not its
    // child widgets.
    setStyleSheet(QStringLiteral("#OpenReportBar { background: #fff4ce; border: 1px solid #e0c060; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    layout->addWidget(icon);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_details);
    auto* close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Hide this message"));
    layout->addWidget(close);
    // Close only hides the bar. Its rows and note stay until the next report or clear.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_details, &QPushButton::clicked, this, &TOpenReportBar::showDetails);
    // The bar starts hidden until a report is shown.
    hide();
}

void TOpenReportBar::showReport(const QString& fileName, qint64 leftOutCount, const std::vector<LeftOutRecord>& leftOut,
                                qint64 cutCount, const std::vector<CutValue>& cut)
{
    const QString summary = openReportSummary(fileName, leftOutCount, cutCount);
    if (summary.isEmpty()) {
        clear();
        return;
    }
    m_kind = TReportKind::Open;
    m_rows = openReportRows(leftOut, cut);
    // The exact counts are set against how many entries each list actually holds.
    m_listedNote = openReportListedNote(leftOutCount, qsizetype(leftOut.size()), cutCount, qsizetype(cut.size()));
    m_text->setText(summary);
    show();
}

void TOpenReportBar::showRows(const QString& summary, const QList<TOpenReportRow>& rows, const QString& listedNote,
                              TReportKind kind)
{
    // Unlike showReport, this shows the bar whatever the summary holds.
    m_kind = kind;
    m_rows = rows;
    m_listedNote = listedNote;
    m_text->setText(summary);
    show();
}

void TOpenReportBar::clear()
{
    m_rows.clear();
    m_listedNote.clear();
    m_text->clear();
    hide();
}

QString TOpenReportBar::text() const
{
    return m_text->text();
}

TOpenReportDialog* TOpenReportBar::showDetails()
{
    // The dialog is parented to the top-level window and receives the current summary, note, rows
    // and kind.
    auto* dialog = new TOpenReportDialog(m_text->text(), m_listedNote, m_rows, window(), m_kind);
    // The dialog deletes itself when closed, so the returned pointer is only valid until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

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
    return groupedCount(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

QString openReportSummary(const QString& fileName, qint64 leftOut, qint64 cut)
{
    QStringList parts;
    if (leftOut > 0)
        parts << counted(leftOut, "record was left out", "records were left out");
    if (cut > 0)
        parts << counted(cut, "value was cut", "values were cut");
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral(" and ")) + QStringLiteral(" while opening ") + fileName + QLatin1Char('.');
}

QString openReportListedNote(qint64 leftOut, qsizetype leftOutListed, qint64 cut, qsizetype cutListed)
{
    QStringList parts;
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
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TOpenReportRow& a, const TOpenReportRow& b) { return a.recordNo < b.recordNo; });
    return rows;
}

TOpenReportDialog::TOpenReportDialog(const QString& summary, const QString& listedNote,
                                     const QList<TOpenReportRow>& rows, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OpenReportDialog"));
    setWindowTitle(QStringLiteral("Records left out and values cut"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(summary, this));
    if (!listedNote.isEmpty()) {
        auto* note = new QLabel(listedNote, this);
        note->setObjectName(QStringLiteral("OpenReportListedNote"));
        layout->addWidget(note);
    }

    auto* table = new QTableWidget(int(rows.size()), 4, this);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Record"), QStringLiteral("Line"), QStringLiteral("Field"), QStringLiteral("Reason or value read")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < rows.size(); ++i) {
        const TOpenReportRow& r = rows.at(i);
        auto number = [](int n) {
            auto* item = new QTableWidgetItem(QString::number(n));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return item;
        };
        table->setItem(i, 0, number(r.recordNo));
        table->setItem(i, 1, number(r.line));
        table->setItem(i, 2, new QTableWidgetItem(r.field.isEmpty() ? QStringLiteral("(left out)") : r.field));
        table->setItem(i, 3, new QTableWidgetItem(r.problem));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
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
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_details, &QPushButton::clicked, this, &TOpenReportBar::showDetails);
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
    m_rows = openReportRows(leftOut, cut);
    m_listedNote = openReportListedNote(leftOutCount, qsizetype(leftOut.size()), cutCount, qsizetype(cut.size()));
    m_text->setText(summary);
    show();
}

void TOpenReportBar::showRows(const QString& summary, const QList<TOpenReportRow>& rows, const QString& listedNote)
{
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
    auto* dialog = new TOpenReportDialog(m_text->text(), m_listedNote, m_rows, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

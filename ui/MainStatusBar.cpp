/*
 * Keeps a permanent record-count label up to date from the grid model's reset, insert, remove and
 * layout signals. The left side shows timed command messages and recovery write failures.
 */
#include "ui/MainStatusBar.h"

#include "records/WellTable.h"
#include "recovery/DocumentRecovery.h"
#include "ui/WellGrid.h"
#include "ui/WellGridView.h"

#include <QFileInfo>
#include <QLabel>
#include <algorithm>

namespace {
// How long "Saved NAME" and "Exported NAME" stay.
constexpr int kDoneMessageMs = 5000;
} // namespace

TMainStatusBar::TMainStatusBar(const TWellTable& table, TWellGrid& grid, QWidget* parent)
    : QStatusBar(parent)
    , m_table(table)
    , m_grid(grid)
    , m_recordCount(new QLabel(this))
{
    setSizeGripEnabled(true);
    // On the right, so hints and "Saved NAME" on the left leave it shown.
    m_recordCount->setObjectName(QStringLiteral("RecordCountLabel"));
    addPermanentWidget(m_recordCount);
    const QAbstractItemModel* model = grid.cxGrid1DBTableView1->model();
    connect(model, &QAbstractItemModel::modelReset, this, &TMainStatusBar::showRecordCount);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TMainStatusBar::showRecordCount);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TMainStatusBar::showRecordCount);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TMainStatusBar::showRecordCount);
}

QString TMainStatusBar::recordCountText(int total, int shown)
{
    // The noun follows the total, not the shown count: total 1 with shown 0 gives "0 of 1 record
    // shown".
    const QString records = total == 1 ? QStringLiteral("record") : QStringLiteral("records");
    if (shown < total)
        return QStringLiteral("%1 of %2 %3 shown").arg(shown).arg(total).arg(records);
    return QStringLiteral("%1 %2").arg(total).arg(records);
}

void TMainStatusBar::showRecordCount()
{
    // An inactive table counts as zero records, which gives "0 records".
    const int total = m_table.Active() ? m_table.RecordCount() : 0;
    // The grid's count is capped at the total, so it never reads more shown than there are. With 5
    // records and 3 visible rows, the label reads "3 of 5 records shown".
    m_recordCount->setText(recordCountText(total, std::min(total, m_grid.rowView().recordCount())));
}

void TMainStatusBar::showDone(const QString& what, const QString& path)
{
    showMessage(what + QFileInfo(path).fileName(), kDoneMessageMs);
}

void TMainStatusBar::followRecovery(const TDocumentRecovery& recovery)
{
    connect(&recovery, &TDocumentRecovery::writeFailed, this, [this](const QString& message) {
        showMessage(QStringLiteral("The recovery copy could not be written: ") + message);
    });
    // The failure message has no timeout, so it stays until a later copy is written and clears it.
    connect(&recovery, &TDocumentRecovery::copyWritten, this, &QStatusBar::clearMessage);
}

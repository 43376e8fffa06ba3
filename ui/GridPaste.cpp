#include "ui/GridPaste.h"

#include "editing/ClipboardTable.h"
#include "editing/PasteRecords.h"
#include "records/Cp1252.h"
#include "records/VantrelDataModule.h"
#include "ui/OpenReport.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"
#include "ui/zrUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

namespace {
constexpr int kProgressAfterMs = 1000;

TColumnNames columnNames(const TColumnLayout& layout)
{
    TColumnNames names;
    for (int f = 0; f < kWellFieldCount; ++f)
        names.emplace_back(QByteArray(kWellFields[static_cast<std::size_t>(f)].name), f);
    for (const TGridColumn& c : layout.columns()) {
        if (!c.alternateCaption.isEmpty())
            names.emplace_back(c.alternateCaption, c.field);
        if (!c.headerText.isEmpty())
            names.emplace_back(c.headerText, c.field);
    }
    return names;
}

QString pasteSummary(int refused)
{
    return groupedCount(refused) + (refused == 1 ? QStringLiteral(" pasted record was left out.")
                                                 : QStringLiteral(" pasted records were left out."));
}
} // namespace

TGridPaste::TGridPaste(TVantrelDM& dm, TWellGrid& grid, TOpenReportBar& report, QObject* parent)
    : QObject(parent), m_dm(dm), m_grid(grid), m_report(report)
{
}

bool TGridPaste::paste()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return false;
    // A record being typed is stored first; a refusal is shown by the grid.
    if (!m_grid.postPending())
        return false;
    const TClipboardTable cells = TClipboardTable::parse(cp1252::fromUnicode(text));
    if (cells.rowCount() == 0)
        return false;

    TWellGridView* view = m_grid.cxGrid1DBTableView1;
    const TColumnLayout& layout = m_grid.columnLayout();
    const std::vector<int> selected = view->selectedTableRows();
    const bool overwrite = selected.size() > 1;

    TPasteRequest request;
    request.cells = &cells;
    request.fields = captionFields(cells, columnNames(layout));
    request.firstRow = request.fields.empty() ? 0 : 1;
    if (request.fields.empty()) {
        // The visible columns from the current one (from the first for a block).
        const QModelIndex current = view->currentIndex();
        int from = 0;
        if (!overwrite && current.isValid())
            from = std::max(0, layout.visibleIndexOfField(TWellGridModel::fieldOfColumn(current.column())));
        for (int v = from; v < layout.visibleCount(); ++v)
            request.fields.push_back(layout.visibleColumn(v).field);
    }
    if (overwrite)
        request.targetRows = selected;

    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    clock.start();
    request.progress = [&](int done, int total) {
        if (!progress && clock.elapsed() >= kProgressAfterMs) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Pasting records..."), QStringLiteral("Stop"),
                                                         0, total, m_grid.window());
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setAutoClose(false);
            progress->setAutoReset(false);
        }
        if (!progress)
            return true;
        progress->setValue(done); // a modal progress dialog keeps the window painted
        return !progress->wasCanceled();
    };
    const TPasteResult result = pasteRecords(m_dm, request);
    progress.reset();

    if (result.refusedCount > 0) {
        QList<TOpenReportRow> rows;
        for (const TPasteRefusal& r : result.refused)
            rows.append({r.record, r.line, QString(), r.reason});
        const QString note = result.refusedCount > int(result.refused.size())
                                 ? QStringLiteral("Listed below: the first %1.").arg(groupedCount(qint64(result.refused.size())))
                                 : QString();
        m_report.showRows(pasteSummary(result.refusedCount), rows, note);
    }
    if (result.stored > 0) {
        m_grid.showRecord(result.firstRow);
        emit documentChanged();
    }
    return result.stored > 0;
}

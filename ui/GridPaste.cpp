/*
 * Pastes the clipboard's text into the well table as records. paste stores any pending edit,
 * parses the text, and picks the target: a stretch of cells in one row overwrites those fields of
 * that record, several selected rows are overwritten top to bottom, anything else appends. Fields
 * come from a caption line when captionFields recognises one, otherwise from the selected cells or
 * the visible columns. pasteRecords does the storing while a progress dialog may appear; refused
 * lines, surplus lines and surplus cells then go to the report bar.
 */
#include "ui/GridPaste.h"

#include "editing/ClipboardTable.h"
#include "editing/PasteRecords.h"
#include "records/Cp1252.h"
#include "records/VantrelDataModule.h"
#include "ui/OpenReport.h"
#include "ui/RowCellRange.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"
#include "ui/zrUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <algorithm>
#include <memory>
#include <optional>

namespace {
// A paste quicker than this shows no progress dialog at all.
constexpr int kProgressAfterMs = 1000;

// Each field's internal name, alternate caption and header text all map to its field index, so a
// caption line may use any of them.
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

// Non-empty cells of a line that no field takes.
int cellsLeftOut(const TClipboardTable& cells, int row, const std::vector<int>& fields)
{
    // Cells with no field, past the field list or at -1, and not empty: fields {3, -1} with cells
    // "a", "b", "c" count "b" and "c", giving 2.
    int count = 0;
    for (int c = 0; c < cells.cellCount(row); ++c)
        if ((c >= int(fields.size()) || fields[static_cast<std::size_t>(c)] < 0) && !cells.cell(row, c).isEmpty())
            ++count;
    return count;
}
} // namespace

TGridPaste::TGridPaste(TVantrelDM& dm, TWellGrid& grid, TOpenReportBar& report, QObject* parent)
    : QObject(parent), m_dm(dm), m_grid(grid), m_report(report)
{
}

bool TGridPaste::paste()
{
    const QString text = QApplication::clipboard()->text();
    // An empty clipboard changes nothing and returns false.
    if (text.isEmpty())
        return false;
    // A record being typed is stored first; a refusal is shown by the grid.
    if (!m_grid.postPending())
        return false;
    // The text is converted to CP1252 before parsing.
    const TClipboardTable cells = TClipboardTable::parse(cp1252::fromUnicode(text));
    if (cells.rowCount() == 0)
        return false;

    TWellGridView* view = m_grid.cxGrid1DBTableView1;
    TWellGridModel* model = m_grid.model();
    const TColumnLayout& layout = m_grid.columnLayout();
    // Cells stretched within one row overwrite those cells of that record;
    // several rows selected are overwritten whole, top to bottom; a single
    // current cell appends.
    const std::optional<TRowCellRange::Range> range = TRowCellRange::selected(*view);
    std::vector<int> targets;
    if (range) {
        const int tableRow = model->tableRowOf(range->modelRow);
        // A range on a row that maps to no table row leaves targets empty, so the paste appends,
        // still limited to the range's fields.
        if (tableRow >= 0)
            targets.push_back(tableRow);
    } else if (std::vector<int> selected = view->selectedTableRows(); selected.size() > 1) {
        targets = std::move(selected);
    }
    const bool overwrite = !targets.empty();

    TPasteRequest request;
    request.cells = &cells;
    request.fields = captionFields(cells, columnNames(layout));
    // A recognised caption line is skipped as data.
    request.firstRow = request.fields.empty() ? 0 : 1;
    if (request.fields.empty()) {
        if (range) {
            for (int column : range->columns)
                request.fields.push_back(TWellGridModel::fieldOfColumn(column));
        } else {
            // The visible columns from the current one (from the first for a block).
            const QModelIndex current = view->currentIndex();
            int from = 0;
            if (!overwrite && current.isValid())
                from = std::max(0, layout.visibleIndexOfField(TWellGridModel::fieldOfColumn(current.column())));
            for (int v = from; v < layout.visibleCount(); ++v)
                request.fields.push_back(layout.visibleColumn(v).field);
        }
    } else if (range) {
        // Named columns outside the stretched cells are not written.
        std::vector<int> inRange;
        for (int column : range->columns)
            inRange.push_back(TWellGridModel::fieldOfColumn(column));
        for (int& field : request.fields)
            if (std::find(inRange.begin(), inRange.end(), field) == inRange.end())
                field = -1;
    }
    if (overwrite)
        request.targetRows = targets;
    // Lines past the records selected, and cells past the stretched ones,
    // are told, never dropped unseen.
    const int lines = cells.rowCount() - request.firstRow;
    // Five lines over three selected records leave two lines beyond.
    const int linesBeyond = overwrite ? std::max(0, lines - int(targets.size())) : 0;
    // Cells beyond the range are counted on the first pasted line only.
    const int cellsBeyond = range && lines > 0 ? cellsLeftOut(cells, request.firstRow, request.fields) : 0;

    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    clock.start();
    // Returning false asks pasteRecords to stop; the dialog is created the first time this is
    // called after a second, with the total given then.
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
    // The dialog goes before the report is shown.
    progress.reset();

    // A stopped paste does not count its surplus lines as left out, since the stop cut the paste
    // short anyway.
    const int leftOut = result.refusedCount + (result.stopped ? 0 : linesBeyond);
    if (leftOut > 0 || cellsBeyond > 0) {
        QList<TOpenReportRow> rows;
        for (const TPasteRefusal& r : result.refused)
            rows.append({r.record, r.line, QString(), r.reason});
        if (cellsBeyond > 0)
            rows.prepend({1, cells.lineOf(request.firstRow), QString(),
                          (cellsBeyond == 1 ? QStringLiteral("1 cell lay beyond the selected cells: not pasted.")
                                            : QStringLiteral("%1 cells lay beyond the selected cells: not pasted.")
                                                  .arg(cellsBeyond))});
        int listed = int(result.refused.size());
        if (!result.stopped && linesBeyond > 0) {
            // Surplus lines are listed by record number and source line, up to kKeptRefusals rows
            // together with the refusals.
            for (int n = int(targets.size()); n < lines && listed < TPasteResult::kKeptRefusals; ++n, ++listed)
                rows.append({n + 1, cells.lineOf(request.firstRow + n), QString(),
                             QStringLiteral("More lines than selected records: not pasted.")});
        }
        // The note appears only when more were left out than listed.
        const QString note = leftOut > listed
                                 ? QStringLiteral("Listed below: the first %1.").arg(groupedCount(qint64(listed)))
                                 : QString();
        QString summary = leftOut > 0 ? pasteLeftOutSummary(leftOut) : QString();
        if (cellsBeyond > 0)
            summary = (summary + QLatin1Char(' ') +
                       (cellsBeyond == 1 ? QStringLiteral("1 cell beyond the selected cells was not pasted.")
                                         : QStringLiteral("%1 cells beyond the selected cells were not pasted.")
                                               .arg(cellsBeyond)))
                          .trimmed();
        m_report.showRows(summary, rows, note, TReportKind::Paste);
    }
    if (result.stored > 0) {
        // The grid moves to the first stored record; documentChanged fires only when something was
        // stored.
        m_grid.showRecord(result.firstRow);
        emit documentChanged();
    }
    return result.stored > 0;
}

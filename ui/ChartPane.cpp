/*
 * Runs a dock that draws hydrographs of wells, each well being a Global_ID and field point pair
 * found through a TWellIndex built over the table. The current record, the picker, the Remove
 * Added button and the index's change and reset signals all end in showWells. showWells hands the
 * list to the THydrograph, records each drawn well by name in m_shown and rebuilds the picker.
 * While the pane is hidden it only stores the current record; showEvent and a pending reset force
 * a full redraw.
 */
#include "ui/ChartPane.h"

#include "chart/ChartFile.h"
#include "chart/Hydrograph.h"
#include "records/Cp1252.h"
#include "records/VantrelError.h"
#include "records/WellIndex.h"
#include "records/WellTable.h"
#include "ui/UserDialogs.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const char* const kPickerPrompt = "Add field point...";
} // namespace

// m_index is built before m_hydrograph, which is given the chart and the index; refillPicker and
// applyPalette at the end both need the hydrograph to exist.
TChartPane::TChartPane(const TWellTable& table, IUserDialogs& dialogs, QWidget* parent)
    : QDockWidget(QStringLiteral("Chart"), parent)
    , m_table(table)
    , m_dialogs(dialogs)
    , m_index(std::make_unique<TWellIndex>(table))
    , m_chart(new QChart)
{
    setObjectName(QStringLiteral("ChartPane"));
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    m_picker = new QComboBox(body);
    m_picker->setObjectName(QStringLiteral("FieldPointPicker"));
    m_picker->setToolTip(QStringLiteral("Draw another field point of this Global_ID for comparison"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_clear = new QPushButton(QStringLiteral("Remove Added"), body);
    m_clear->setToolTip(QStringLiteral("Draw only the current record's field point"));
    m_save = new QPushButton(QStringLiteral("Save Chart..."), body);
    m_save->setToolTip(QStringLiteral("Save the chart as a PNG, SVG or PDF file"));
    bar->addWidget(m_picker);
    bar->addWidget(m_clear);
    bar->addStretch(1);
    bar->addWidget(m_save);
    layout->addLayout(bar);

    // The view owns the chart.
    m_view = new QChartView(m_chart, body);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(320, 240);
    layout->addWidget(m_view, 1);
    setWidget(body);

    m_hydrograph = std::make_unique<THydrograph>(*m_chart, table, *m_index, table.regional());
    connect(m_hydrograph.get(), &THydrograph::recordClicked, this, &TChartPane::recordActivated);
    connect(m_hydrograph.get(), &THydrograph::pointHovered, this, [this](const QString& text) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, m_view);
    });
    connect(m_index.get(), &TWellIndex::wellChanged, this, &TChartPane::onWellChanged);
    connect(m_index.get(), &TWellIndex::wellsReset, this, &TChartPane::onWellsReset);
    // Index 0 is the prompt, so choosing it adds nothing.
    connect(m_picker, &QComboBox::activated, this, [this](int i) {
        if (i > 0)
            addFieldPoint(m_picker->itemText(i));
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Keeps only the first well, the current record's, and drops the added ones.
        const auto& wells = m_hydrograph->wells();
        if (wells.size() > 1)
            showWells({wells.front()});
    });
    connect(m_save, &QPushButton::clicked, this, &TChartPane::saveChart);
    applyPalette();
    refillPicker();
}

TChartPane::~TChartPane()
{
    // The hydrograph works on the view's chart: it goes first.
    m_hydrograph.reset();
}

void TChartPane::setCurrentRecord(int tableRow)
{
    // Rows outside the table become -1; the bookmark keeps the record's id so that refindCurrent
    // can find it after rows move.
    m_currentRow = tableRow >= 0 && tableRow < m_table.RecordCount() ? tableRow : -1;
    m_current = m_currentRow < 0 ? TBookmark{} : TBookmark{m_table.idAt(m_currentRow), m_currentRow};
    if (!isVisible())
        return; // drawn when shown
    const int well = m_currentRow < 0 ? -1 : m_index->wellOfRow(m_currentRow);
    const auto& wells = m_hydrograph->wells();
    // A new record of the well already drawn first is not redrawn, unless a reset is pending.
    if (!m_resetPending && !wells.empty() && wells.front() == well)
        return;
    m_resetPending = false;
    if (well < 0) {
        showWells({});
        return;
    }
    // Field points added for comparison stay while the Global_ID does.
    std::vector<int> next{well};
    const QByteArray globalId = TWellIndex::normalized(m_index->globalIdOf(well));
    // Normalized Global_IDs are compared, so every shown well of the same Global_ID, including the
    // one that was current before, is kept after the new well. For example, with FP1 current and
    // FP2 added, moving to FP3 of that Global_ID draws FP3, FP1 and FP2, while moving to another
    // Global_ID drops them all.
    for (const Shown& s : m_shown) {
        if (TWellIndex::normalized(s.globalId) != globalId)
            continue;
        const int other = m_index->findWell(s.globalId, s.fieldPoint);
        // Wells that are no longer found, already listed or without rows are left out.
        if (other >= 0 && std::find(next.begin(), next.end(), other) == next.end() && !m_index->rowsOf(other).empty())
            next.push_back(other);
    }
    showWells(std::move(next));
}

void TChartPane::addFieldPoint(const QString& fieldPoint)
{
    const auto& wells = m_hydrograph->wells();
    if (wells.empty())
        return;
    // Looks up the field point, converted to code page 1252, under the Global_ID of the first
    // well; unknown or already drawn field points change nothing.
    const int well = m_index->findWell(m_index->globalIdOf(wells.front()), cp1252::fromUnicode(fieldPoint));
    if (well < 0 || std::find(wells.begin(), wells.end(), well) != wells.end())
        return;
    std::vector<int> next = wells;
    next.push_back(well);
    showWells(std::move(next));
}

QStringList TChartPane::fieldPointChoices() const
{
    QStringList out;
    // Starts at 1 to leave out the prompt.
    for (int i = 1; i < m_picker->count(); ++i)
        out.append(m_picker->itemText(i));
    return out;
}

void TChartPane::showWells(std::vector<int> wells)
{
    m_hydrograph->setWells(std::move(wells));
    m_shown.clear();
    // m_shown is rebuilt from what the hydrograph holds after setWells, not from the argument.
    for (const int w : m_hydrograph->wells())
        m_shown.push_back({m_index->globalIdOf(w), m_index->fieldPointOf(w)});
    refillPicker();
}

void TChartPane::refillPicker()
{
    m_picker->clear();
    m_picker->addItem(QString::fromLatin1(kPickerPrompt));
    const auto& wells = m_hydrograph->wells();
    if (!wells.empty()) {
        // Lists the field points of the first well's Global_ID that are not yet drawn, in the
        // order wellsOfGlobalId gives them.
        for (const int w : m_index->wellsOfGlobalId(m_index->globalIdOf(wells.front())))
            if (std::find(wells.begin(), wells.end(), w) == wells.end())
                m_picker->addItem(cp1252::toUnicode(m_index->fieldPointOf(w)));
    }
    // The picker is enabled only when there is at least one choice besides the prompt; Remove
    // Added needs an added well, and Save Chart... needs any well.
    m_picker->setEnabled(m_picker->count() > 1);
    m_clear->setEnabled(wells.size() > 1);
    m_save->setEnabled(!wells.empty());
}

void TChartPane::onWellChanged(int well)
{
    if (!isVisible())
        return;
    // A posted edit may have moved the current record to another well. A
    // deleted current record leaves the chart where it is until the grid
    // names the next one.
    refindCurrent();
    const auto& wells = m_hydrograph->wells();
    // A current record that has gone counts as the first drawn well, so the chart stays.
    const int current = m_currentRow < 0 ? (wells.empty() ? -1 : wells.front()) : m_index->wellOfRow(m_currentRow);
    if (wells.empty() || wells.front() != current) {
        setCurrentRecord(m_currentRow);
        return;
    }
    // A change to a drawn well redraws the same list; a change to any other well only refreshes
    // the choices.
    if (std::find(wells.begin(), wells.end(), well) != wells.end())
        showWells(wells);
    else
        refillPicker(); // a field point of this Global_ID may have come or gone
}

void TChartPane::refindCurrent()
{
    m_currentRow = m_table.findRow(m_current);
    // The hint is set to the row just found, for the next lookup.
    m_current.hint = m_currentRow;
}

void TChartPane::onWellsReset()
{
    // Every well number is void: the wells shown are found again by name
    // (the index rebuilds for that), or when the pane is next shown.
    m_resetPending = true;
    if (!isVisible())
        return;
    m_resetPending = false;
    std::vector<int> wells;
    for (const Shown& s : m_shown) {
        const int w = m_index->findWell(s.globalId, s.fieldPoint);
        if (w >= 0 && !m_index->rowsOf(w).empty() && std::find(wells.begin(), wells.end(), w) == wells.end())
            wells.push_back(w);
    }
    refindCurrent();
    // showWells rewrites m_shown, so the names are copied first.
    const std::vector<Shown> names = m_shown;
    showWells(std::move(wells));
    // Kept by name while a load empties the table, so the wells come back
    // when it is filled again.
    if (m_hydrograph->wells().empty())
        m_shown = names;
}

bool TChartPane::saveChart()
{
    const auto& wells = m_hydrograph->wells();
    if (wells.empty())
        return false;
    // The dialog starts in the last saved file's directory or, the first time, at the field
    // point's name in the current directory; for example, "MW 7/b" gives "MW_7_b.png", each run of
    // other characters becoming one underscore.
    QString initial = m_lastSavePath;
    if (initial.isEmpty()) {
        // The field point's name, made safe for a file name.
        QString name = cp1252::toUnicode(m_index->fieldPointOf(wells.front()));
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
        initial = QDir(QDir::currentPath()).filePath(name + QStringLiteral(".png"));
    } else {
        initial = QFileInfo(initial).absolutePath();
    }
    const QString path = m_dialogs.chartFileName(this, initial);
    if (path.isEmpty())
        return false;
    // Only EVantrelError is caught and shown, and the path is remembered only after a successful
    // write.
    try {
        writeChartFile(*m_chart, path);
    } catch (const EVantrelError& e) {
        m_dialogs.showError(this, e.message());
        return false;
    }
    m_lastSavePath = path;
    return true;
}

void TChartPane::changeEvent(QEvent* event)
{
    QDockWidget::changeEvent(event);
    // The chart colours come from the view's palette, so they are taken again whenever the palette
    // or style changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyPalette();
}

void TChartPane::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Hidden, the pane did no work; it catches up with the current record.
    refindCurrent();
    // Setting the flag makes setCurrentRecord redraw even when the first well is unchanged,
    // because changes were ignored while the pane was hidden.
    m_resetPending = true;
    setCurrentRecord(m_currentRow);
}

void TChartPane::applyPalette()
{
    m_hydrograph->setColors(chartColors(m_view->palette()));
}

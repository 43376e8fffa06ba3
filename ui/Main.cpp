#include "ui/Main.h"

#include "dialogs/IUserDialogs.h"
#include "records/ErrorReporter.h"
#include "records/VantrelDataModule.h"
#include "recovery/DocumentRecovery.h"
#include "settings/Preferences.h"
#include "settings/Skins.h"
#include "ui/About.h"
#include "ui/ApplicationMenu.h"
#include "ui/ChartDock.h"
#include "ui/CommandIcons.h"
#include "ui/DocumentChecks.h"
#include "ui/DroppedDeliverable.h"
#include "ui/GridOutput.h"
#include "ui/HelpWindow.h"
#include "ui/MainCommands.h"
#include "ui/MainDocumentView.h"
#include "ui/EditCommands.h"
#include "ui/GridPaste.h"
#include "ui/FindBar.h"
#include "ui/MainRibbon.h"
#include "ui/MainSettings.h"
#include "ui/MainStatusBar.h"
#include "ui/OpenReport.h"
#include "ui/RecentDocumentsPane.h"
#include "ui/RecentFiles.h"
#include "ui/RecoveryOffer.h"
#include "ui/Ribbon.h"
#include "ui/ScreenFill.h"
#include "ui/WellGrid.h"
#include "ui/WellGridView.h"

#include <QAction>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QScreen>
#include <QVBoxLayout>

TMainForm::TMainForm(TVantrelDM& dm, IUserDialogs* dialogs, const QString& settingsFilePath,
                     const QStringList& arguments, QWidget* parent)
    : TMainForm(dm, dialogs, settingsFilePath, arguments, TRecoverySetup{}, parent)
{
}

TMainForm::TMainForm(TVantrelDM& dm, IUserDialogs* dialogs, const QString& settingsFilePath,
                     const QStringList& arguments, TRecoverySetup recovery, QWidget* parent)
    : QMainWindow(parent)
    , DM(dm)
    , rsXMLData(settingsFilePath)
    , rsStorage1(&rsXMLData)
    , Commands(new TMainCommands(this))
    , Ribbon(new TRibbon(caption(), this))
    , ApplicationMenu(new TApplicationMenu(this))
    , Help(new TApplicationHelp(this))
    , dxSkinController(new TdxSkinController(this))
    , RecentFiles(new TRecentFiles(this))
    , RecentDocumentsPane(new TRecentDocumentsPane(*RecentFiles, this))
    , m_dialogs(dialogs)
    , m_settings(std::make_unique<TMainSettings>(*this, rsStorage1))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(applicationIcon());
    new TScreenFill(*this);
    // The size restored from a maximised window, until a saved placement
    // replaces it; also what shows where no window manager maximises.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.adjusted(area.width() / 16, area.height() / 16, -area.width() / 16, -area.height() / 16));
    }
    setWindowTitle(Ribbon->title());
    connect(Ribbon, &TRibbon::titleChanged, this, &QWidget::setWindowTitle);

    // The store reads its file while the window is created; a file that
    // cannot be read ends the creation with its error.
    TMainSettings::open(rsStorage1, settingsFilePath);
    DM.setSettingsReader(&rsStorage1);

    createGrid();
    m_output = new TGridOutput(*cxGrid1, DM.kbmVANTREL, *m_dialogs, *this);
    buildRibbon();
    m_status = new TMainStatusBar(DM.kbmVANTREL, *cxGrid1, this);
    setStatusBar(m_status);
    // The checks' pane docks under the grid.
    Checks = new TDocumentChecks(*this, DM.kbmVANTREL, *cxGrid1, rsStorage1, *m_dialogs);
    addChecksGroup(*this, *Ribbon, *Checks);
    m_documentView = std::make_unique<TMainDocumentView>(TMainDocumentView::Parts{
        DM, *cxGrid1, *Ribbon, *RecentFiles, *OpenReportBar, *m_status, *Checks, *m_output, rsStorage1,
        [this] { UpdateCommandStates(); }});
    m_document = std::make_unique<TDocumentWorkflow>(DM, *m_dialogs, *m_documentView, this);
    ApplySkin(QStringLiteral("Silver"));
    connectCommands();
    createRecovery(std::move(recovery));

    // The recent files, the ribbon's scheme and the placement, before the
    // creation handler; a failure is shown and the creation goes on.
    guarded([this] { m_settings->LoadProperties(); });
    // As with the saver, an error of the creation handler is shown and the
    // window is still made.
    guarded([&] { FormCreate(arguments); });
}

TMainForm::~TMainForm()
{
    // The program's normal end: the recovery copy goes with the window.
    m_document->endRecovery();
    DM.setSettingsReader(nullptr);
    // A cell editor still open would hand its value over as the window
    // hides, after this object's handlers are gone.
    disconnect(cxGrid1, nullptr, this, nullptr);
    cxGrid1->discardEditor();
    // Written once, as the window goes; an error here cannot stop the end.
    runGuarded(ErrorReporter([this](const QString& message) { m_dialogs->showError(nullptr, message); }),
               [this] { rsStorage1.close(); });
}

QString TMainForm::caption()
{
    return QStringLiteral("Vantrel Editor\u2122");
}

void TMainForm::buildRibbon()
{
    TMainCommands& c = *Commands;
    setMenuWidget(Ribbon);

    fillMainRibbon(*Ribbon, *ApplicationMenu, *RecentDocumentsPane, *RecentFiles, c, *EditCommands);
    connect(RecentDocumentsPane, &TRecentDocumentsPane::itemClicked, this, [this](int index) {
        ApplicationMenu->hide();
        guarded([&] { ApplicationMenuExtraPaneItemClick(index); });
    });
    addRibbonKeys(*this, *Ribbon, c, *EditCommands);
}

// The grid's one place: the view, its model on the data module's table,
// and the events that refresh the command states.
void TMainForm::createGrid()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    OpenReportBar = new TOpenReportBar(central);
    layout->addWidget(OpenReportBar);

    cxGrid1 = new TWellGrid(DM.kbmVANTREL, central);
    cxGrid1->setUserDialogs(*m_dialogs);
    layout->addWidget(cxGrid1, 1);
    FindBar = new TFindBar(DM, *cxGrid1, *OpenReportBar, central);
    layout->addWidget(FindBar);
    setCentralWidget(central);
    setAcceptDrops(true);

    connect(cxGrid1, &TWellGrid::cellClicked, this, &TMainForm::cxGrid1DBTableView1CellClick);
    connect(cxGrid1, &TWellGrid::editingStarted, this, &TMainForm::cxGrid1DBTableView1Editing);
    connect(cxGrid1, &TWellGrid::gridDataChanged, this, &TMainForm::cxGrid1DBTableView1DataControllerDataChanged);

    EditCommands = new TEditCommands(DM, *cxGrid1, [this](const std::function<void()>& f) { guarded(f); }, this);
    connect(EditCommands, &TEditCommands::documentChanged, this, [this] { guarded([this] { UpdateCommandStates(); }); });
    GridPaste = new TGridPaste(DM, *cxGrid1, *OpenReportBar, this);
    connect(cxGrid1->cxGrid1DBTableView1, &TWellGridView::pasteRequested, this,
            [this] { guarded([this] { GridPaste->paste(); }); });
    connect(FindBar, &TFindBar::documentChanged, this, [this] { guarded([this] { UpdateCommandStates(); }); });
    addActions({FindBar->FindAction, FindBar->ReplaceAction, FindBar->FindNextAction, FindBar->FindPreviousAction});
    connect(GridPaste, &TGridPaste::documentChanged, this, [this] {
        guarded([this] {
            RefreshPickLists();
            UpdateCommandStates();
        });
    });
}

void TMainForm::connectCommands()
{
    const TMainCommands& c = *Commands;
    const std::pair<QAction*, void (TMainForm::*)()> handlers[] = {
        {c.FileNewLargeButton, &TMainForm::FileNewLargeButtonClick},
        {c.FileOpenLargeButton, &TMainForm::FileOpenLargeButtonClick},
        {c.FileSaveLargeButton, &TMainForm::FileSaveLargeButtonClick},
        {c.FileSaveAsLargeButton, &TMainForm::FileSaveAsLargeButtonClick},
        {c.ExportLargeButton, &TMainForm::ExportLargeButtonClick},
        {c.PrintLargeButton, &TMainForm::PrintLargeButtonClick},
        {c.FileExitLargeButton, &TMainForm::FileExitLargeButtonClick},
        {c.HelpLargeButton, &TMainForm::HelpLargeButtonClick},
        {c.AboutLargeButton, &TMainForm::AboutLargeButtonClick},
        {c.SilverSchemeLargeButton, &TMainForm::SilverSchemeLargeButtonClick},
        {c.BlueSchemeLargeButton, &TMainForm::BlueSchemeLargeButtonClick},
        {c.BlackSchemeLargeButton, &TMainForm::BlackSchemeLargeButtonClick},
        {c.PreferencesLargeButton, &TMainForm::PreferencesLargeButtonClick},
        {c.ChartLargeButton, &TMainForm::ChartLargeButtonClick},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler = handler] { guarded([&] { (this->*handler)(); }); });
}

template <typename Handler>
bool TMainForm::guarded(Handler&& handler)
{
    return runGuarded(ErrorReporter([this](const QString& message) { reportError(message); }),
                      std::forward<Handler>(handler));
}

void TMainForm::reportError(const QString& message)
{
    m_dialogs->showError(this, message);
}

// ---------------------------------------------------------------------------
// Start and close

void TMainForm::createRecovery(TRecoverySetup setup)
{
    if (setup.folder.isEmpty())
        return;
    // A folder that cannot be used is told once; the editor runs without copies.
    guarded([&] { m_document->startRecovery(setup.folder, std::move(setup.clock)); });
    TDocumentRecovery* recovery = m_document->recovery();
    if (!recovery)
        return;
    m_status->followRecovery(*recovery);
    m_recoveryOffer = new TRecoveryOffer(*m_document, DM, *m_dialogs, *this);
    connect(m_recoveryOffer, &TRecoveryOffer::recovered, this, [this] {
        RefreshPickLists();
        cxGrid1->showFirstRow();
        UpdateCommandStates();
    });
    connect(m_recoveryOffer, &TRecoveryOffer::finished, this, &TMainForm::UpdateCommandStates);
}

void TMainForm::FormCreate(const QStringList& arguments)
{
    // The user guide beside the program; without it Help says so.
    FHelpFile = TApplicationHelp::findHelpFile(QCoreApplication::applicationDirPath());
    Help->setHelpFile(FHelpFile);

    setWindowState(windowState() | Qt::WindowMaximized);
    // Typing goes to the records from the start, not to the ribbon's tabs.
    cxGrid1->cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);

    // Copies that earlier runs left are asked about once the window shows;
    // the command line's file waits for the answers.
    const bool offering = m_recoveryOffer && m_recoveryOffer->claim(arguments);

    // Only the first argument counts; anything else is ignored silently.
    if (arguments.size() > 1 && !offering) {
        const QString file = arguments.at(1);
        if (!file.isEmpty() && QFileInfo(file).isFile() && DM.IsValidDeliverable(file)) {
            guarded([&] { m_document->openChosenFile(file); });
        }
    }
    PruneRecentFiles();
    m_status->showRecordCount();
    UpdateCommandStates();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_recoveryOffer)
        m_recoveryOffer->windowShown();
}

bool TMainForm::FormCloseQuery()
{
    return QuerySaveChanges();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    guarded([&] { canClose = FormCloseQuery(); });
    if (canClose)
        guarded([this] { m_settings->SaveProperties(); });
    event->setAccepted(canClose);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedDeliverable(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QString path = droppedDeliverable(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    guarded([&] {
        if (QuerySaveChanges())
            m_document->openChosenFile(path);
        UpdateCommandStates();
    });
}

// ---------------------------------------------------------------------------
// Document operations: the workflow's, under their given names

bool TMainForm::QuerySaveChanges()
{
    return m_document->QuerySaveChanges();
}

void TMainForm::OpenFile(const QString& path)
{
    m_document->OpenFile(path);
}

bool TMainForm::SaveToFile(const QString& path)
{
    return m_document->SaveToFile(path);
}

void TMainForm::SetCurrentFile(const QString& path)
{
    m_document->SetCurrentFile(path);
}

void TMainForm::addRecentFile(const QString& path)
{
    RecentFiles->SetCurrentFile(path);
}

void TMainForm::UpdateCommandStates()
{
    // Makes the Preferences section current, for the store's other reads too.
    m_newItemRowVisible = readUseNewItemRow(rsStorage1);
    cxGrid1->setNewItemRowVisible(m_newItemRowVisible);

    const TWellTable& table = DM.kbmVANTREL;
    Commands->updateDocumentStates(table.Active(), DM.IsDirty(), table.IsPending(),
                                   table.Active() ? table.RecordCount() : 0);
    EditCommands->updateStates();
}

void TMainForm::RefreshPickLists()
{
    m_documentView->refreshPickLists();
}

void TMainForm::RemoveRecentFile(const QString& path)
{
    RecentFiles->RemoveRecentFile(path);
}

void TMainForm::PruneRecentFiles()
{
    RecentFiles->PruneRecentFiles();
}

// ---------------------------------------------------------------------------
// Command handlers

void TMainForm::FileNewLargeButtonClick()
{
    m_document->newDocument();
    UpdateCommandStates();
}

void TMainForm::FileOpenLargeButtonClick()
{
    m_document->open();
    UpdateCommandStates();
}

void TMainForm::FileSaveLargeButtonClick()
{
    m_document->save();
    UpdateCommandStates();
}

void TMainForm::FileSaveAsLargeButtonClick()
{
    m_document->saveAs(QDir::currentPath());
}

void TMainForm::ExportLargeButtonClick()
{
    m_document->exportDocument();
}

void TMainForm::PrintLargeButtonClick()
{
    m_document->commitPending();
    m_output->printPreview();
}

void TMainForm::FileExitLargeButtonClick()
{
    close();
}

void TMainForm::HelpLargeButtonClick()
{
    if (!Help->showContents(this))
        m_dialogs->showInformation(this, TApplicationHelp::missingHelpMessage());
}

void TMainForm::AboutLargeButtonClick()
{
    TAboutBox box(this);
    box.exec();
}

void TMainForm::SilverSchemeLargeButtonClick()
{
    ApplySkin(QStringLiteral("Silver"));
}

void TMainForm::BlueSchemeLargeButtonClick()
{
    ApplySkin(QStringLiteral("Blue"));
}

void TMainForm::BlackSchemeLargeButtonClick()
{
    ApplySkin(QStringLiteral("Black"));
}

void TMainForm::PreferencesLargeButtonClick()
{
    TPreferencesForm form(rsStorage1, this, [this](const QString& message) { reportError(message); });
    form.exec();
    UpdateCommandStates();
}

void TMainForm::ChartLargeButtonClick()
{
    showChartPane(ChartPane, *Commands->ChartLargeButton, *this, *cxGrid1, DM.kbmVANTREL, *m_dialogs);
}

// The grid's events come straight from Qt: a failed preference read (a
// value that is no boolean) is shown, not let through the event loop.
void TMainForm::cxGrid1DBTableView1CellClick()
{
    guarded([this] { UpdateCommandStates(); });
}

void TMainForm::cxGrid1DBTableView1Editing()
{
    guarded([this] { UpdateCommandStates(); });
}

void TMainForm::cxGrid1DBTableView1DataControllerDataChanged()
{
    guarded([this] { UpdateCommandStates(); });
}

void TMainForm::ApplicationMenuExtraPaneItemClick(int index)
{
    // A copy: a failed open removes the entry the list's own text lives in.
    const QString path = RecentFiles->path(index);
    m_document->openRecent(path);
    UpdateCommandStates();
}

void TMainForm::ApplySkin(const QString& name)
{
    dxSkinController->setSkinName(name);
    m_status->repaint();
}

/*
 * Builds a fixed-size About dialog. It shows an icon, an enlarged bold name, version and build
 * lines, a purpose line, a clickable web address and an OK button that accepts the dialog. The
 * constructor lays out the widgets and then calls FormCreate, which hides the tab bar and fills
 * the version labels. A click on the address reaches URLClick, and each showing centres the dialog
 * on its screen.
 */
#include "ui/About.h"

#include "settings/WidgetPlacement.h"
#include "ui/MessageBoxes.h"
#include "ui/zrUtils.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

const QString TAboutBox::kHomeAddress = QStringLiteral("https://vantrel.example.org/editor");

// A click is reported only for the left button released inside the label, so pressing and then
// dragging off the label cancels it; the base class sees the release first.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, fixedDialogFlags(true))
{
    setWindowTitle(QStringLiteral("About Vantrel Editor\u2122"));
    setFixedSize(362, 272);

    PageControl = new QTabWidget(this);
    auto* page = new QWidget;
    PageControl->addTab(page, QStringLiteral("About"));

    Icon = new QLabel(page);
    Icon->setFixedSize(128, 128);
    Icon->setPixmap(QPixmap(QStringLiteral(":/icons/vantrel-128.png")));

    ProductName = new QLabel(QStringLiteral("Vantrel Editor"), page);
    QFont nameFont = ProductName->font();
    nameFont.setBold(true);
    // The name is 1.6 times the label's default point size; for example, 9 pt becomes 14.4 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    ProductName->setFont(nameFont);
    Version = new QLabel(page);
    VersionNotes = new QLabel(page);
    auto* purpose = new QLabel(QStringLiteral("Edits GEO_WELL groundwater well deliverables."), page);
    purpose->setWordWrap(true);

    // The label's text is the address itself, and URLClick opens exactly that text.
    URL = new TLinkLabel(kHomeAddress, page);
    URL->setStyleSheet(QStringLiteral("color: blue;"));
    URL->setCursor(Qt::PointingHandCursor);
    URL->setToolTip(QStringLiteral("Open the project's web page"));
    connect(URL, &TLinkLabel::clicked, this, &TAboutBox::URLClick);

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addSpacing(6);
    texts->addWidget(Version);
    texts->addWidget(VersionNotes);
    texts->addSpacing(6);
    texts->addWidget(purpose);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(Icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(top, 1);
    pageLayout->addWidget(URL, 0, Qt::AlignHCenter);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);

    FormCreate();
}

void TAboutBox::FormCreate()
{
    // There is only one page, so there is nothing to switch to and the bar is hidden.
    PageControl->tabBar()->hide();
    QString major, minor, release, build;
    // The labels then read, for example, "Version 3.2" and "Build: 145".
    GetVersionStrings(major, minor, release, build);
    Version->setText(QStringLiteral("Version ") + major + QStringLiteral(".") + minor);
    VersionNotes->setText(QStringLiteral("Build: ") + build);
}

void TAboutBox::URLClick()
{
    // A desktop without a browser is not worth a message.
    QDesktopServices::openUrl(QUrl(URL->text()));
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog on the screen it is on, or else on the primary screen; with neither, the
    // dialog stays where the window system placed it.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        centreWindowOn(*this, screen->availableGeometry());
}

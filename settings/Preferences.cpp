/*
 * Builds the Preferences dialog by hand, with 96-dpi sizes scaled to the owner's dpi. It fills its
 * three boxes from the settings store one key at a time and stores them through the property saver
 * on OK. readUseNewItemRow reads one of the same keys for the main window. Cancel ends the dialog
 * through done, because reject is overridden to do nothing.
 */
#include "settings/Preferences.h"

#include "settings/Skins.h"
#include "settings/WidgetPlacement.h"
#include "settings/rsPropSaver.h"
#include "settings/rsStorage.h"
#include "settings/rsXMLData.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QStringList>
#include <QTabWidget>

bool readUseNewItemRow(TrsStorage& storage)
{
    storage.setRootSection(QLatin1String(kPreferencesSection));
    return storage.ReadBool(QStringLiteral("UseNewItemRow"), false);
}

TPreferencesForm::TPreferencesForm(TrsStorage& storage, QWidget* owner, ErrorReporter report)
    // No close box (only OK and Cancel end it) and no minimise or maximise.
    : QDialog(owner, fixedDialogFlags(false)),
      m_report(std::move(report)),
      m_placement(*this)
{
    setObjectName(QStringLiteral("PreferencesForm"));
    setWindowTitle(QStringLiteral("Preferences"));
    // At 144 dpi this is 1.5, so px(417) gives qRound(625.5) = 626; without an owner the dialog's
    // own dpi is used.
    m_scale = (owner ? owner->logicalDpiY() : logicalDpiY()) / 96.0;

    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setFixedSize(px(417), px(186));

    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl"));
    // No layouts are used: every widget is placed at fixed 96-dpi coordinates passed through px.
    m_pageControl->setGeometry(px(8), px(8), px(401), px(129));
    m_general = new QWidget(m_pageControl);
    m_general->setObjectName(QStringLiteral("tsGeneral"));
    m_pageControl->addTab(m_general, QStringLiteral("General"));
    // The page under the native check boxes is native too: their text keeps
    // the platform's colours, which are only readable on its background.
    TdxSkinController::keepNative(*m_pageControl);
    TdxSkinController::keepNative(*m_general);

    const auto checkBox = [this](const char* name, const QString& caption, int top, int width) {
        auto* box = new QCheckBox(caption, m_general);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(px(16), px(top), px(width), px(17));
        // Drawn in the platform's own style whatever the skin.
        TdxSkinController::keepNative(*box);
        return box;
    };
    // Creation order differs from screen order: the clipboard box sits at 43, between the others
    // at 16 and 70, and the tab order below follows the screen.
    m_addGlobalId = checkBox("cbAddGlobalID", QStringLiteral("Add Global_ID using last entered value."), 16, 321);
    m_useNewItemRow = checkBox("cbUseNewItemRow", QStringLiteral("Use New Item Row"), 70, 281);
    m_pastePath = checkBox("cbPasteFilePathToClipboardOnSave", QStringLiteral("Paste file path to clipboard when saving."),
                           43, 321);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setGeometry(px(334), px(155), px(75), px(25));
    // OK is the Enter button; Cancel has autoDefault off so it does not take that role when it has
    // the focus.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setGeometry(px(246), px(155), px(75), px(25));
    m_cancel->setAutoDefault(false);

    setTabOrder(m_addGlobalId, m_useNewItemRow);
    setTabOrder(m_useNewItemRow, m_pastePath);
    setTabOrder(m_pastePath, m_ok);
    setTabOrder(m_ok, m_cancel);

    connect(m_ok, &QPushButton::clicked, this, &TPreferencesForm::OKButtonClick);
    // done is called directly because reject is overridden to do nothing; calling reject here
    // would leave the dialog open.
    connect(m_cancel, &QPushButton::clicked, this, [this] { QDialog::done(QDialog::Rejected); });

    m_saver = std::make_unique<TrsPropSaver>(storage, *this, &m_placement);
    m_saver->setRootSection(QLatin1String(kPreferencesSection));
    // Each path starts with a box's object name set above; the third argument matches the default
    // that loadBoxes uses for the same key.
    m_saver->addProperty(QStringLiteral("cbAddGlobalID.Checked"), QStringLiteral("AddGlobal_IDWithLastValue"),
                         QStringLiteral("False"));
    m_saver->addProperty(QStringLiteral("cbUseNewItemRow.Checked"), QStringLiteral("UseNewItemRow"),
                         QStringLiteral("True"));
    m_saver->addProperty(QStringLiteral("cbPasteFilePathToClipboardOnSave.Checked"),
                         QStringLiteral("PasteFilePathToClipboardOnSave"), QStringLiteral("True"));
    loadBoxes(storage);
    FormCreate();
}

QString TPreferencesForm::unreadableKeysMessage(const QStringList& keys, const QString& file)
{
    return QStringLiteral("These settings cannot be read as True or False:\n%1\nin the settings file \"%2\".\n\n"
                          "Their boxes show the defaults; press OK to store valid values.")
        .arg(keys.join(QLatin1Char('\n')), file);
}

void TPreferencesForm::loadBoxes(TrsStorage& storage)
{
    // As the saver would, but a bad value stops only its own box: the
    // others show the values in effect, so OK does not store defaults over
    // preferences the user had set.
    storage.setRootSection(QLatin1String(kPreferencesSection));
    const struct {
        QCheckBox* box;
        const char* key;
        bool defaultValue;
    } boxes[] = {
        {m_addGlobalId, "AddGlobal_IDWithLastValue", false},
        {m_useNewItemRow, "UseNewItemRow", true},
        {m_pastePath, "PasteFilePathToClipboardOnSave", true},
    };
    QStringList unreadable;
    for (const auto& b : boxes) {
        const QString key = QLatin1String(b.key);
        bool value = b.defaultValue;
        try {
            value = storage.ReadBool(key, b.defaultValue);
        } catch (const EVantrelError&) {
            // A key that holds no boolean is listed as, for example,
            // \PreferencesForm.rsPropSaver\UseNewItemRow, and its box is still set below, to the
            // default.
            unreadable.append(QLatin1Char('\\') + QLatin1String(kPreferencesSection) + QLatin1Char('\\') + key);
        }
        b.box->setChecked(value);
    }
    // Only the placement goes through the saver's load; the boxes were filled above.
    runGuarded(m_report, [this] { m_saver->LoadPlacement(); });
    // All failed keys go out in one report after the loop; without settings data the file name in
    // it is empty.
    if (!unreadable.isEmpty())
        m_report(unreadableKeysMessage(unreadable, storage.data() ? storage.data()->filePath() : QString()));
}

TPreferencesForm::~TPreferencesForm() = default;

int TPreferencesForm::px(int pixelsAt96Dpi) const
{
    // Rounded to the nearest pixel: 8 at scale 1.25 gives 10.
    return qRound(pixelsAt96Dpi * m_scale);
}

void TPreferencesForm::FormCreate()
{
    // With one page, the hidden tab bar leaves the page control as a plain frame around the boxes.
    m_pageControl->tabBar()->hide();
    // With its tabs hidden the page control has nothing to take the focus.
    m_pageControl->setFocusPolicy(Qt::NoFocus);
    m_addGlobalId->setFocus();
}

void TPreferencesForm::OKButtonClick()
{
    runGuarded(m_report, [this] { m_saver->SaveProperties(); });
    accept();
}

void TPreferencesForm::reject() {}

void TPreferencesForm::showEvent(QShowEvent* event)
{
    // Centred on the main window every time, whatever placement was loaded.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // The owner's whole window frame is used. With no owner or an empty frame, the available area
    // of the dialog's screen is used instead, and with neither the dialog stays where it was
    // placed.
    QRect area = owner ? owner->frameGeometry() : QRect();
    if (area.isEmpty() && screen())
        area = screen()->availableGeometry();
    if (!area.isEmpty())
        centreWindowOn(*this, area);
    QDialog::showEvent(event);
}

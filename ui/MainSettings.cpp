/*
 * Sets up the main window's property saver and opens the settings store, turning a parse failure
 * into an error that names the file.
 */
#include "ui/MainSettings.h"

#include "records/VantrelError.h"
#include "settings/rsStorage.h"

#include <QWidget>

// m_placement is declared before m_saver, so it is already built when its address is passed to the
// saver. Swapping the two declarations would hand the saver an object not yet constructed.
TMainSettings::TMainSettings(QWidget& mainWindow, TrsStorage& storage)
    : m_placement(mainWindow), m_saver(storage, mainWindow, &m_placement)
{
    m_saver.setRootSection(QStringLiteral("MainForm.rsPropSaver1"));
    m_saver.addProperty(QStringLiteral("ApplicationMenu.ExtraPaneItems.Text"), QStringLiteral("ExtraPanelItems.Text"));
    m_saver.addProperty(QStringLiteral("Ribbon.ColorSchemeName"), QStringLiteral("Ribbon.ColorSchemeName"),
                        QStringLiteral("Silver"));
}

void TMainSettings::open(TrsStorage& storage, const QString& filePath)
{
    try {
        storage.open();
    } catch (const EVantrelError& e) {
        // The user has to repair or delete the file: say which one.
        throw ESettingsFileError(e.message() + QStringLiteral("\n\nThe settings file \"%1\" cannot be read; repair or delete it.")
                                              .arg(filePath));
    }
}

#include "ui/MainSettings.h"

#include "records/VantrelError.h"
#include "ui/ErrorGuard.h"

#include <QWidget>

TMainSettings::TMainSettings(QWidget& mainWindow, const QString& filePath)
    : m_window(mainWindow),
      m_data(filePath),
      m_storage(&m_data),
      m_placement(mainWindow),
      m_saver(m_storage, mainWindow, &m_placement)
{
    m_saver.setRootSection(QStringLiteral("MainForm.rsPropSaver1"));
    m_saver.addProperty(QStringLiteral("ApplicationMenu.ExtraPaneItems.Text"), QStringLiteral("ExtraPanelItems.Text"));
    m_saver.addProperty(QStringLiteral("Ribbon.ColorSchemeName"), QStringLiteral("Ribbon.ColorSchemeName"),
                        QStringLiteral("Silver"));
    try {
        m_storage.open();
    } catch (const EVantrelError& e) {
        // The user has to repair or delete the file: say which one.
        throw EVantrelError(e.message() + QStringLiteral("\n\nThe settings file \"%1\" cannot be read; repair or delete it.")
                                              .arg(m_data.filePath()));
    }
}

TMainSettings::~TMainSettings()
{
    runGuarded(nullptr, [this] { m_storage.close(); });
}

void TMainSettings::LoadProperties()
{
    runGuarded(&m_window, [this] { m_saver.LoadProperties(); });
}

void TMainSettings::SaveProperties()
{
    runGuarded(&m_window, [this] { m_saver.SaveProperties(); });
}

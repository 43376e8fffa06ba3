#pragma once
// The settings in the main window's life: the store rsStorage1 with its
// file back end rsXMLData, opened (file read) when the window is created and
// closed (file written once) when it is destroyed; and the window's property
// saver rsPropSaver1 for the recent files, the ribbon's colour scheme and the
// window's placement.

#include "settings/SettingsFile.h"
#include "settings/WidgetPlacement.h"
#include "settings/rsPropSaver.h"
#include "settings/rsStorage.h"
#include "settings/rsXMLData.h"

#include <QString>

class QWidget;

class TMainSettings {
public:
    // Reads the file. A file that cannot be parsed raises the parser's error,
    // naming the file, and start-up is to stop.
    explicit TMainSettings(QWidget& mainWindow, const QString& filePath = defaultSettingsFilePath());
    // Closes the store: the whole tree is written; a failed write is shown.
    ~TMainSettings();
    TMainSettings(const TMainSettings&) = delete;
    TMainSettings& operator=(const TMainSettings&) = delete;

    TrsStorage& rsStorage1() { return m_storage; }
    TrsPropSaver& rsPropSaver1() { return m_saver; }
    const QString& filePath() const { return m_data.filePath(); }

    // Before the window's creation handler, and when its close goes ahead.
    // A failure is shown and the creation or close goes on.
    void LoadProperties();
    void SaveProperties();

private:
    QWidget& m_window;
    TrsXMLData m_data;
    TrsStorage m_storage;
    TWidgetPlacement m_placement;
    TrsPropSaver m_saver;
};

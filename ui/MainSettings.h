#pragma once
// The main window's side of the settings: opening its store (a file that
// cannot be parsed is named in the error) and its property saver
// rsPropSaver1 for the recent files, the ribbon's colour scheme and the
// window's placement.

#include "records/VantrelError.h"
#include "settings/WidgetPlacement.h"
#include "settings/rsPropSaver.h"

#include <QString>

class QWidget;
class TrsStorage;

// The settings file could not be read; start-up may offer to set it aside.
class ESettingsFileError : public EVantrelError {
public:
    using EVantrelError::EVantrelError;
};

class TMainSettings {
public:
    // The saver binds "ApplicationMenu.ExtraPaneItems.Text" and
    // "Ribbon.ColorSchemeName" of the window, in "MainForm.rsPropSaver1".
    TMainSettings(QWidget& mainWindow, TrsStorage& storage);

    // Reads the store's file; a file that cannot be parsed raises the
    // parser's error with the file's path added (ESettingsFileError).
    static void open(TrsStorage& storage, const QString& filePath);

    TrsPropSaver& rsPropSaver1() { return m_saver; }

    // Before the window's creation handler, and when its close goes ahead.
    void LoadProperties() { m_saver.LoadProperties(); }
    void SaveProperties() { m_saver.SaveProperties(); }

private:
    TWidgetPlacement m_placement;
    TrsPropSaver m_saver;
};

#pragma once
// Where the per-user settings file lives.

#include <QString>

// "vantrel.xml" in the user's configuration folder (normally ~/.config), or
// the bare name, relative to the current folder, when there is none.
QString defaultSettingsFilePath();

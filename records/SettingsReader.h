#pragma once
// What the records need of the settings store: one boolean read.

#include <QString>

class ISettingsReader {
public:
    virtual ~ISettingsReader() = default;
    // The key's value in the store's current section, or the default.
    virtual bool ReadBool(const QString& key, bool defaultValue) = 0;
};

#pragma once
// The per-user settings store: a tree of named sections holding named, typed
// keys, with a current section that plain key names are resolved in. The
// tree is read from and written to its file by a TrsXMLData back end.

#include "records/SettingsReader.h"
#include "settings/rsTree.h"

#include <QString>

class TrsXMLData;

class TrsStorage : public ISettingsReader {
public:
    explicit TrsStorage(TrsXMLData* data = nullptr, char decimalSeparator = defaultDecimalSeparator());

    void setData(TrsXMLData* data) { m_data = data; }
    TrsXMLData* data() const { return m_data; }
    // soSaveOnClose: whether close() writes the tree.
    void setSaveOnClose(bool on) { m_saveOnClose = on; }
    char decimalSeparator() const { return m_decimalSeparator; }

    // Empties the tree and reads the file into it; the root becomes current.
    void open();
    bool isActive() const { return m_active; }
    // Writes the whole tree once (when opened and soSaveOnClose is on), with
    // the root current during the write and the previous section after it.
    void close();

    TrsSection& root() { return m_root; }
    const TrsSection& root() const { return m_root; }
    TrsSection& currentSection() { return *m_current; }

    // The current section as a path from the root ("" for the root).
    QString RootSection() const { return m_current->path(); }
    // Makes the section at that path current, creating it when missing.
    void setRootSection(const QString& path);

    // A plain name is looked up in the current section; a name with "\" or
    // "/" along its path, from the root when it begins with a separator.
    const TrsKey* findKey(const QString& name) const;
    // Stores a string, creating the key and the sections of its path.
    void writeString(const QString& name, const QString& value);
    // The key's value as text, or the default when there is no such key.
    QString readString(const QString& name, const QString& defaultValue) const;

    bool ReadBool(const QString& key, bool defaultValue) override;

    // "\", the section path, "\", the key name: how errors name a key.
    static QString keyFullPath(const TrsSection& section, const TrsKey& key);

private:
    static char defaultDecimalSeparator();
    struct Resolved {
        TrsSection* section = nullptr;
        QString keyName;
    };
    Resolved resolve(const QString& name, bool create) const;

    TrsSection m_root;
    TrsSection* m_current = &m_root;
    TrsXMLData* m_data = nullptr;
    char m_decimalSeparator = '.';
    bool m_saveOnClose = true;
    bool m_active = false;
};

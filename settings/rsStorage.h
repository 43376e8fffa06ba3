#pragma once
// The per-user settings store: a tree of named sections holding named, typed
// keys, with a current section that plain key names are resolved in. The
// tree is read from and written to its file by a TrsXMLData back end.

#include "records/SettingsReader.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <map>
#include <memory>

class TrsXMLData;

// Names are compared with the ASCII letters a-z upper-cased and everything
// else by code point (the order of the UTF-8 bytes), so "_" sorts after
// every letter: "AB" < "A_B".
int compareNames(QStringView a, QStringView b);

struct TrsNameLess {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return compareNames(a, b) < 0; }
};

enum class TrsValueKind { Empty, String, Binary, Integer, Float, Currency, DateTime, Boolean, Point, Int64 };

// The QVariant holds: QString (String), QByteArray (Binary), int (Integer),
// double (Float, Currency), QDateTime (DateTime), bool (Boolean),
// QPoint (Point), qint64 (Int64); nothing for Empty.
struct TrsKey {
    QString name;
    TrsValueKind kind = TrsValueKind::Empty;
    QVariant value;
    // How the key appeared in the file it was read from.
    bool fromValueAttribute = false;
    bool fromAttribute = false;

    // What a property saver stores: a string, with the file flags cleared.
    void setString(const QString& text);
};

// The value as text, as the file holds it (before escaping).
QString trsValueText(const TrsKey& key, char decimalSeparator);
// Gives the key the kind and value that the text of a read file stands for.
void trsSetTypedValue(TrsKey& key, const QString& text, char decimalSeparator);

class TrsSection {
public:
    // Sections below the root; with the document element and key elements
    // this keeps the file within 100 levels of nesting.
    static constexpr int kMaxDepth = 99;

    TrsSection() = default; // the unnamed root
    TrsSection(const QString& name, TrsSection* parent);
    TrsSection(const TrsSection&) = delete;
    TrsSection& operator=(const TrsSection&) = delete;

    const QString& name() const { return m_name; }
    TrsSection* parent() const { return m_parent; }
    int depth() const { return m_depth; }
    // Names from the root joined by "\"; empty for the root.
    QString path() const;

    using Keys = std::map<QString, TrsKey, TrsNameLess>;
    using Sections = std::map<QString, std::unique_ptr<TrsSection>, TrsNameLess>;
    const Keys& keys() const { return m_keys; }
    const Sections& sections() const { return m_sections; }

    TrsKey* findKey(QStringView name);
    const TrsKey* findKey(QStringView name) const;
    // The key of that name, created empty when missing; an existing key keeps
    // the letter case it was created with.
    TrsKey& ensureKey(const QString& name);

    TrsSection* findSection(QStringView name) const;
    TrsSection& ensureSection(const QString& name);

    // True when a key is held here or anywhere below.
    bool hasContent() const;
    void clear();

private:
    QString m_name;
    TrsSection* m_parent = nullptr;
    int m_depth = 0;
    Keys m_keys;
    Sections m_sections;
};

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

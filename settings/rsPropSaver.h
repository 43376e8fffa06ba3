#pragma once
// Copies chosen properties of a window's objects into one section of the
// settings store and back, with the window's placement beside them.

#include <QList>
#include <QString>
#include <array>

class QObject;
class TrsStorage;

enum class TrsWindowState { Normal, Minimized, Maximized };

// The window's placement: flags, show command, minimized position x and y,
// maximized position x and y, normal rectangle left, top, right, bottom.
using TrsPlacement = std::array<int, 10>;

// What the saver needs of a window; the GUI implements it.
class IFormPlacement {
public:
    virtual ~IFormPlacement() = default;
    virtual TrsPlacement formPlacement() const = 0;
    // The flags, positions and normal rectangle; a window that centres itself
    // is to keep the restored position instead.
    virtual void setFormPlacement(const TrsPlacement& placement) = 0;
    virtual void setWindowState(TrsWindowState state) = 0;
};

class TrsPropSaver {
public:
    enum Option { poStoreFormPlacement = 0x1, poStoreDefValues = 0x2 };

    // Property paths are resolved from owner: the first name is a child
    // object found by object name, each further name a property of the
    // previous object (names matched ignoring case). A QStringList property
    // followed by "Text" is the list of the entries' texts, stored joined by
    // commas inside one pair of double quotes.
    TrsPropSaver(TrsStorage& storage, QObject& owner, IFormPlacement* placement = nullptr);

    const QString& RootSection() const { return m_rootSection; }
    void setRootSection(const QString& section) { m_rootSection = section; }
    int options() const { return m_options; }
    void setOptions(int options) { m_options = options; }

    // One entry: property path, key, default as text ("" applies nothing).
    void addProperty(const QString& path, const QString& key, const QString& defaultValue = QString());

    // The entries, then the placement; the first value that cannot be
    // applied raises its error and ends the load.
    void LoadProperties();
    // The owning window's placement alone, as LoadProperties ends.
    void LoadPlacement();
    void SaveProperties();

private:
    struct Entry {
        QString path;
        QString key;
        QString defaultValue;
    };
    struct Target;
    Target resolve(const QString& path) const;
    static void apply(const Target& target, const QString& text);
    static QString read(const Target& target);

    TrsStorage& m_storage;
    QObject& m_owner;
    IFormPlacement* m_placement;
    QString m_rootSection;
    int m_options = poStoreFormPlacement | poStoreDefValues;
    QList<Entry> m_entries;
};

#pragma once
// The settings tree: named sections holding named, typed keys, under an
// unnamed root. The store (rsStorage.h) keeps one; the settings file
// (rsXMLData.h) reads and writes one.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <map>
#include <memory>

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

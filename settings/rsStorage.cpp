/*
 * Keeps the settings tree in memory between open and close. Every lookup goes through a
 * current-section pointer and a name resolver that accepts backslash or slash paths. open and
 * close leave the file format to the TrsXMLData back end, and ReadBool coerces several stored
 * kinds to a boolean.
 */
#include "settings/rsStorage.h"

#include "records/RegionalSettings.h"
#include "records/VantrelError.h"
#include "settings/rsXMLData.h"

#include <QRegularExpression>

TrsStorage::TrsStorage(TrsXMLData* data, char decimalSeparator)
    : m_data(data), m_decimalSeparator(decimalSeparator)
{
}

char TrsStorage::defaultDecimalSeparator()
{
    return RegionalSettings::fromSystem().decimalSeparator();
}

void TrsStorage::open()
{
    // The storage counts as inactive until the read finishes, so a read that throws leaves
    // isActive() false.
    m_active = false;
    m_current = &m_root;
    m_root.clear();
    if (m_data)
        m_data->read(m_root);
    m_active = true;
}

void TrsStorage::close()
{
    if (!m_active)
        return;
    // Once only, also when the write fails: the settings of the run are lost.
    m_active = false;
    if (!m_saveOnClose || !m_data)
        return;
    // The guard puts the previous current section back even when write throws.
    struct Restore {
        TrsSection*& current;
        TrsSection* saved;
        ~Restore() { current = saved; }
    } restore{m_current, m_current};
    m_current = &m_root;
    m_data->write(m_root);
}

TrsStorage::Resolved TrsStorage::resolve(const QString& name, bool create) const
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    // For "\Forms\Main\Width" the parts are "", Forms, Main and Width. The empty first part starts
    // the walk at the root, Forms and Main are walked, and Width is the key name. A plain "Width"
    // has one part and stays in the current section.
    const QStringList parts = name.split(separators);
    // A leading separator gives an empty first part: start at the root.
    TrsSection* section = parts.size() > 1 && parts.front().isEmpty() ? const_cast<TrsSection*>(&m_root) : m_current;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        // Empty parts, as from doubled separators, are skipped.
        if (parts[i].isEmpty())
            continue;
        TrsSection* next = section->findSection(parts[i]);
        if (!next) {
            // Lookups never create sections: a missing section yields a null section and so no
            // key.
            if (!create)
                return {};
            next = &section->ensureSection(parts[i]);
        }
        section = next;
    }
    return {section, parts.back()};
}

void TrsStorage::setRootSection(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    TrsSection* section = &m_root;
    // Every part is created when missing, so selecting a section adds it to the tree. An empty
    // path selects the root.
    for (const QString& part : path.split(separators, Qt::SkipEmptyParts))
        section = &section->ensureSection(part);
    m_current = section;
}

const TrsKey* TrsStorage::findKey(const QString& name) const
{
    const Resolved r = resolve(name, false);
    return r.section ? r.section->findKey(r.keyName) : nullptr;
}

void TrsStorage::writeString(const QString& name, const QString& value)
{
    const Resolved r = resolve(name, true);
    r.section->ensureKey(r.keyName).setString(value);
}

QString TrsStorage::readString(const QString& name, const QString& defaultValue) const
{
    const TrsKey* key = findKey(name);
    return key ? trsValueText(*key, m_decimalSeparator) : defaultValue;
}

QString TrsStorage::keyFullPath(const TrsSection& section, const TrsKey& key)
{
    return QLatin1Char('\\') + section.path() + QLatin1Char('\\') + key.name;
}

bool TrsStorage::ReadBool(const QString& key, bool defaultValue)
{
    const Resolved r = resolve(key, false);
    const TrsKey* k = r.section ? r.section->findKey(r.keyName) : nullptr;
    if (!k)
        return defaultValue;
    switch (k->kind) {
    case TrsValueKind::Boolean:
        return k->value.toBool();
    // An empty value reads as false, not as the default.
    case TrsValueKind::Empty:
        return false;
    case TrsValueKind::Integer:
    case TrsValueKind::Int64:
        return k->value.toLongLong() != 0;
    case TrsValueKind::Float:
    case TrsValueKind::Currency:
        return k->value.toDouble() != 0.0;
    case TrsValueKind::String: {
        const QString s = k->value.toString();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        break;
    }
    default:
        break;
    }
    // String values other than True or False, and kinds such as binary, date-time or point, end
    // here with the key's full path.
    throw EVantrelError(QStringLiteral("TrsStorage get key value error: Can't read value of key \"%1\" as boolean type.")
                            .arg(keyFullPath(*r.section, *k)));
}

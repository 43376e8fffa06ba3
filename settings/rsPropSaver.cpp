/*
 * Binds dotted property paths under an owner object to keys in one storage section, through Qt's
 * meta-object system. Each load or save first makes the saver's root section current in the
 * storage. It then resolves each entry's path to an object and property, and converts between
 * value and text with apply and read. The window placement travels as one comma-separated key,
 * FormPlacement, handed to the IFormPlacement implementation.
 */
#include "settings/rsPropSaver.h"

#include "records/VantrelError.h"
#include "settings/rsStorage.h"

#include <QMetaProperty>
#include <QObject>
#include <QStringList>

namespace {

const QString kFormPlacement = QStringLiteral("FormPlacement");

QMetaProperty findProperty(const QObject& object, const QString& name)
{
    const QMetaObject* meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (compareNames(QString::fromLatin1(p.name()), name) == 0)
            return p;
    }
    return {};
}

QObject* findChild(QObject& owner, const QString& name)
{
    // findChildren searches recursively, so a grandchild can match. The first match in Qt's search
    // order wins.
    for (QObject* child : owner.findChildren<QObject*>()) {
        if (compareNames(child->objectName(), name) == 0)
            return child;
    }
    return nullptr;
}

[[noreturn]] void bindingError(const QString& path)
{
    throw EVantrelError(QStringLiteral("Property \"%1\" not found").arg(path));
}

TrsWindowState stateOfShowCommand(int showCommand)
{
    // Show commands 2, 6 and 7 mean minimised and 3 means maximised. Every other value, including
    // 1, gives a normal window.
    switch (showCommand) {
    case 2:
    case 6:
    case 7:
        return TrsWindowState::Minimized;
    case 3:
        return TrsWindowState::Maximized;
    default:
        return TrsWindowState::Normal;
    }
}

} // namespace

struct TrsPropSaver::Target {
    QObject* object = nullptr;
    QMetaProperty property;
    bool listText = false;
};

TrsPropSaver::TrsPropSaver(TrsStorage& storage, QObject& owner, IFormPlacement* placement)
    : m_storage(storage), m_owner(owner), m_placement(placement)
{
}

void TrsPropSaver::addProperty(const QString& path, const QString& key, const QString& defaultValue)
{
    m_entries.append({path, key, defaultValue});
}

TrsPropSaver::Target TrsPropSaver::resolve(const QString& path) const
{
    // For "Edit1.Font.Size", Edit1 is found as a child. Font must be a QObject-pointer property
    // whose value becomes the next object, and Size, the last name, is the target. For
    // "List.Items.Text", Items is a QStringList, and the trailing Text selects list-text mode.
    const QStringList names = path.split(QLatin1Char('.'));
    // A lone object name is refused: at least one property name must follow it.
    if (names.size() < 2)
        bindingError(path);
    QObject* object = findChild(m_owner, names[0]);
    if (!object)
        bindingError(path);
    for (qsizetype i = 1; i < names.size(); ++i) {
        const QMetaProperty p = findProperty(*object, names[i]);
        if (!p.isValid())
            bindingError(path);
        if (i + 1 == names.size())
            return {object, p, false};
        if (p.metaType() == QMetaType::fromType<QStringList>() && i + 2 == names.size()
            && compareNames(names[i + 1], u"Text") == 0)
            return {object, p, true};
        if (!(p.metaType().flags() & QMetaType::PointerToQObject))
            bindingError(path);
        object = qvariant_cast<QObject*>(p.read(object));
        if (!object)
            bindingError(path);
    }
    bindingError(path);
}

void TrsPropSaver::apply(const Target& target, const QString& text)
{
    QVariant value;
    if (target.listText) {
        QString t = text;
        // Outer quotes are stripped only when both are present. A lone quote character becomes the
        // empty string.
        if (t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
            t = t.size() >= 2 ? t.mid(1, t.size() - 2) : QString();
        // An empty text gives an empty list rather than a list with one empty entry. "\"a,b\""
        // gives a and b, with no trimming of spaces.
        value = t.isEmpty() ? QStringList() : t.split(QLatin1Char(','));
    } else if (target.property.metaType() == QMetaType::fromType<bool>()) {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            value = true;
        else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            value = false;
        else
            throw EVantrelError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    } else {
        // Any other type receives the text and relies on QMetaProperty::write to convert the
        // string. A refused conversion raises the error below.
        value = text;
    }
    if (!target.property.write(target.object, value))
        throw EVantrelError(QStringLiteral("'%1' cannot be applied to the property \"%2\"")
                                .arg(text, QString::fromLatin1(target.property.name())));
}

QString TrsPropSaver::read(const Target& target)
{
    const QVariant value = target.property.read(target.object);
    if (target.listText) {
        const QStringList list = value.toStringList();
        // An empty list is saved as the empty string without quotes, so it loads back as an empty
        // list.
        return list.isEmpty() ? QString() : QLatin1Char('"') + list.join(QLatin1Char(',')) + QLatin1Char('"');
    }
    if (target.property.metaType() == QMetaType::fromType<bool>())
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

void TrsPropSaver::LoadProperties()
{
    m_storage.setRootSection(m_rootSection);
    for (const Entry& e : m_entries) {
        // Keys are looked up directly in the current section, so a key name containing a separator
        // is not treated as a path here.
        const TrsKey* key = m_storage.currentSection().findKey(e.key);
        // A path is resolved only when there is a value to apply. An entry with neither a stored
        // key nor a default is therefore never checked.
        if (key)
            apply(resolve(e.path), trsValueText(*key, m_storage.decimalSeparator()));
        else if (!e.defaultValue.isEmpty())
            apply(resolve(e.path), e.defaultValue);
    }
    LoadPlacement();
}

void TrsPropSaver::LoadPlacement()
{
    // Sets the root itself, because this can be called without LoadProperties.
    m_storage.setRootSection(m_rootSection);
    if (!(m_options & poStoreFormPlacement) || !m_placement)
        return;
    const TrsKey* key = m_storage.currentSection().findKey(kFormPlacement);
    if (!key)
        return;
    const QStringList fields = trsValueText(*key, m_storage.decimalSeparator()).split(QLatin1Char(','));
    // All ten fields must be present; otherwise the stored placement is ignored.
    if (fields.size() != int(TrsPlacement().size()))
        return;
    TrsPlacement placement;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        bool ok = false;
        placement[i] = fields[i].toInt(&ok);
        // Only a complete placement is applied.
        if (!ok)
            return;
    }
    // The rectangle is applied before the state, so a maximised window gets its normal size set
    // before it is maximised.
    m_placement->setFormPlacement(placement);
    m_placement->setWindowState(stateOfShowCommand(placement[1]));
}

void TrsPropSaver::SaveProperties()
{
    m_storage.setRootSection(m_rootSection);
    TrsSection& section = m_storage.currentSection();
    for (const Entry& e : m_entries) {
        const QString text = read(resolve(e.path));
        // With poStoreDefValues off, a value whose text equals the default is not written, and a
        // key already stored is left as it was.
        if (!(m_options & poStoreDefValues) && text == e.defaultValue)
            continue;
        section.ensureKey(e.key).setString(text);
    }
    if (!(m_options & poStoreFormPlacement) || !m_placement)
        return;
    QStringList fields;
    for (int v : m_placement->formPlacement())
        fields.append(QString::number(v));
    // Saved as ten integers, for example "0,1,-1,-1,-1,-1,100,50,900,650", the form that
    // LoadPlacement expects.
    section.ensureKey(kFormPlacement).setString(fields.join(QLatin1Char(',')));
}

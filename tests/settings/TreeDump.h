#pragma once
// A readable one-line-per-item dump of a settings tree, for comparing trees
// in tests.

#include "settings/rsTree.h"

#include <QString>

inline QString kindName(TrsValueKind kind)
{
    switch (kind) {
    case TrsValueKind::Empty: return QStringLiteral("empty");
    case TrsValueKind::String: return QStringLiteral("string");
    case TrsValueKind::Binary: return QStringLiteral("binary");
    case TrsValueKind::Integer: return QStringLiteral("integer");
    case TrsValueKind::Float: return QStringLiteral("float");
    case TrsValueKind::Currency: return QStringLiteral("currency");
    case TrsValueKind::DateTime: return QStringLiteral("datetime");
    case TrsValueKind::Boolean: return QStringLiteral("boolean");
    case TrsValueKind::Point: return QStringLiteral("point");
    case TrsValueKind::Int64: return QStringLiteral("int64");
    }
    return {};
}

// "[section path]" per section, then "key=kind:text" with "@" for an
// attribute key and "!" for a key read from a value attribute.
// With withEmpty false, sections that hold no key anywhere below are left
// out, as the file leaves them out.
inline void dumpTree(const TrsSection& s, QString& out, bool withEmpty)
{
    if (!withEmpty && s.parent() && !s.hasContent())
        return;
    out += QLatin1Char('[') + s.path() + QLatin1String("]\n");
    for (const auto& [n, key] : s.keys()) {
        out += (key.fromAttribute ? QLatin1String("@") : QLatin1String(""))
            + (key.fromValueAttribute ? QLatin1String("!") : QLatin1String("")) + key.name + QLatin1Char('=')
            + kindName(key.kind) + QLatin1Char(':') + trsValueText(key, '.') + QLatin1Char('\n');
    }
    for (const auto& [n, child] : s.sections())
        dumpTree(*child, out, withEmpty);
}

inline std::string dumpTree(const TrsSection& s, bool withEmpty = true)
{
    QString out;
    dumpTree(s, out, withEmpty);
    return out.toStdString();
}

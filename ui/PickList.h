#pragma once
// One column's pick list (Global_ID or Field_Pt_Name): most recent first.
// A confirmed value moves to the top (compared ignoring case) or is put
// there; only a refill replaces the list.

#include <QStringList>

class TPickList {
public:
    void refill(const QStringList& values) { m_items = values; }
    void confirm(const QString& value);
    const QStringList& items() const { return m_items; }

private:
    QStringList m_items;
};

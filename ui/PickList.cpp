#include "ui/PickList.h"

void TPickList::confirm(const QString& value)
{
    if (value.isEmpty())
        return;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].compare(value, Qt::CaseInsensitive) == 0) {
            if (i == 0)
                return; // already at the top: the list stays as it is
            m_items.removeAt(i);
            break;
        }
    }
    m_items.prepend(value);
}

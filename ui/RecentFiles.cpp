/*
 * Keeps the recent paths, index 0 the newest, and a pin flag per path in two lists of equal
 * length. Every change removes or inserts in both together so they stay in step. setPaths always
 * emits changed; the other changes emit it only when something actually changed.
 */
#include "ui/RecentFiles.h"

#include <QFileInfo>

namespace {

char16_t upperAz(char16_t c)
{
    // Only ASCII a to z are folded and other characters must match exactly, so 'a.TXT' equals
    // 'A.txt' but 'é' does not equal 'É'.
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

bool equalUpperAz(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upperAz(a[i].unicode()) != upperAz(b[i].unicode()))
            return false;
    return true;
}

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace

TRecentFiles::TRecentFiles(QObject* parent) : QObject(parent) {}

void TRecentFiles::setPaths(const QStringList& paths)
{
    m_paths = paths;
    // Every new path starts unpinned.
    m_pinned = QList<bool>(paths.size(), false);
    emit changed();
}

void TRecentFiles::setPinned(int index, bool pinned)
{
    // Setting the state an entry already has emits nothing.
    if (m_pinned.at(index) == pinned)
        return;
    m_pinned[index] = pinned;
    emit changed();
}

void TRecentFiles::removeAt(int index)
{
    m_paths.removeAt(index);
    // Emits nothing; callers emit once after all their removals.
    m_pinned.removeAt(index);
}

void TRecentFiles::SetCurrentFile(const QString& path)
{
    if (!fileExists(path))
        return;
    // Exact, case-sensitive match; the path comes back at the top unpinned even if it was pinned.
    const qsizetype found = m_paths.indexOf(path);
    if (found >= 0)
        removeAt(int(found));
    m_paths.prepend(path);
    m_pinned.prepend(false);
    emit changed();
}

void TRecentFiles::RemoveRecentFile(const QString& path)
{
    bool removed = false;
    // Walks backwards, so removing entry i leaves the indexes still to visit unchanged.
    for (int i = count() - 1; i >= 0; --i) {
        if (equalUpperAz(m_paths[i], path)) {
            removeAt(i);
            removed = true;
        }
    }
    if (removed)
        emit changed();
}

void TRecentFiles::PruneRecentFiles()
{
    bool removed = false;
    for (int i = count() - 1; i >= 0; --i) {
        if (!fileExists(m_paths[i])) {
            removeAt(i);
            removed = true;
        }
    }
    if (removed)
        emit changed();
}

QString recentFileDisplayName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

QString recentFileAccelerator(int index)
{
    if (index < 0)
        return {};
    // Example: 0 gives '1', 8 gives '9', 9 gives 'A', 34 gives 'Z', and 35 onward give nothing.
    if (index < 9)
        return QString(QChar(u'1' + index));
    if (index < 9 + 26)
        return QString(QChar(u'A' + (index - 9)));
    return {};
}

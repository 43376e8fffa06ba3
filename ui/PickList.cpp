#include "ui/PickList.h"

#include "records/BusyScope.h"
#include "ui/FlatIndexSet.h"

#include <QDebug>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace {
void moveToTop(QStringList& items, const QString& value)
{
    if (value.isEmpty())
        return;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].compare(value, Qt::CaseInsensitive) == 0) {
            if (i == 0)
                return; // already at the top: the list stays as it is
            items.removeAt(i);
            break;
        }
    }
    items.prepend(value);
}

// A case-blind hash, as moveToTop compares, without a folded copy.
std::uint64_t foldedHash(QStringView text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (QChar c : text)
        h = (h ^ c.toCaseFolded().unicode()) * 1099511628211ull;
    return TFlatIndexSet::mixed(h);
}

// As moveToTop for each value in turn, in one pass over items.
void moveAllToTop(QStringList& items, const QStringList& values)
{
    if (values.size() == 1) {
        moveToTop(items, values.front());
        return;
    }
    // The last confirmation of a value decides its place; newest first.
    TFlatIndexSet seen(static_cast<std::size_t>(values.size()));
    QStringList top;
    for (qsizetype i = values.size() - 1; i >= 0; --i) {
        const QString& value = values[i];
        if (value.isEmpty())
            continue;
        const auto next = static_cast<std::uint32_t>(top.size());
        if (seen.findOrInsert(foldedHash(value), next, [&](std::uint32_t t) {
                return top[t].compare(value, Qt::CaseInsensitive) == 0;
            }) < 0)
            top.append(value);
    }
    if (top.isEmpty())
        return;
    const qsizetype confirmed = top.size();
    top.reserve(confirmed + items.size());
    for (const QString& item : std::as_const(items)) {
        const bool again = seen.find(foldedHash(item), [&](std::uint32_t t) {
            return t < confirmed && top[t].compare(item, Qt::CaseInsensitive) == 0;
        }) >= 0;
        if (!again)
            top.append(item);
    }
    items = std::move(top);
}

} // namespace

// The filling thread's priority, shared by the thread and the list.
struct TFillThread {
    std::atomic<bool> cancel{false};
    std::mutex lock;
    bool urgent = false; // someone waits: no idle priority (any more)
    bool lowered = false;
#if defined(__linux__)
    pthread_t thread{};
#endif

    // On the filling thread: it only uses time no one else wants, so
    // painting and typing come first.
    void lowerUnlessUrgent()
    {
#if defined(__linux__) && defined(SCHED_IDLE)
        const std::lock_guard guard(lock);
        if (urgent)
            return;
        thread = pthread_self();
        sched_param param{};
        lowered = pthread_setschedparam(thread, SCHED_IDLE, &param) == 0;
#endif
    }

    // Before waiting for it. The thread is still joinable (its future was
    // not waited for), so its handle is valid.
    void makeUrgent()
    {
        const std::lock_guard guard(lock);
        urgent = true;
#if defined(__linux__) && defined(SCHED_IDLE)
        if (lowered) {
            sched_param param{};
            pthread_setschedparam(thread, SCHED_OTHER, &param);
            lowered = false;
        }
#endif
    }
};

TPickList::~TPickList()
{
    cancelFilling();
}

void TPickList::cancelFilling()
{
    if (m_thread) {
        m_thread->cancel.store(true);
        if (m_filling.valid())
            m_thread->makeUrgent();
    }
    if (m_filling.valid())
        m_filling.wait();
    m_filling = {};
    m_thread.reset();
    m_confirmedWhileFilling.clear();
}

void TPickList::refill(const QStringList& values)
{
    cancelFilling();
    m_items = values;
}

void TPickList::refillFrom(TColumnTexts texts)
{
    cancelFilling();
    m_items.clear();
    auto values = std::make_shared<const TColumnTexts>(std::move(texts));
    m_thread = std::make_shared<TFillThread>();
    try {
        m_filling = std::async(std::launch::async, [values, thread = m_thread] {
            thread->lowerUnlessUrgent();
            return distinctInCollationOrder(*values, &thread->cancel);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the list is made here and now.
        m_thread.reset();
        m_items = distinctInCollationOrder(*values);
    }
}

void TPickList::finishFilling() const
{
    if (!m_filling.valid()) {
        mergeConfirmed();
        return;
    }
    const bool ready = m_filling.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    {
        std::optional<BusyScope> busy;
        if (!ready) {
            busy.emplace();
            if (m_thread)
                m_thread->makeUrgent();
        }
        try {
            m_items = m_filling.get();
        } catch (const std::exception& e) {
            // Out of memory, say: the list stays empty, the grid goes on.
            qWarning("The pick list could not be made: %s", e.what());
            m_items.clear();
        }
        m_thread.reset();
    }
    mergeConfirmed();
}

void TPickList::mergeConfirmed() const
{
    if (m_confirmedWhileFilling.isEmpty())
        return;
    moveAllToTop(m_items, m_confirmedWhileFilling);
    m_confirmedWhileFilling.clear();
}

void TPickList::confirm(const QString& value)
{
    if (m_filling.valid() && m_filling.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        m_confirmedWhileFilling << value;
        return;
    }
    finishFilling();
    moveToTop(m_items, value);
}

void TPickList::confirmAll(const QStringList& values)
{
    // Merged when the list is next read: an undo of a million records
    // should not wait for a list nobody has opened yet.
    m_confirmedWhileFilling << values;
}

const QStringList& TPickList::items() const
{
    finishFilling();
    return m_items;
}

#include "ui/PickList.h"

#include "records/BusyScope.h"

#include <QDebug>
#include <exception>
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

// The fill only uses time no one else wants: painting and typing come first.
void lowerThisThread()
{
#if defined(__linux__) && defined(SCHED_IDLE)
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
}
} // namespace

TPickList::~TPickList()
{
    cancelFilling();
}

void TPickList::cancelFilling()
{
    if (m_cancel)
        m_cancel->store(true);
    if (m_filling.valid())
        m_filling.wait();
    m_filling = {};
    m_cancel.reset();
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
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    try {
        m_filling = std::async(std::launch::async, [values, cancel = m_cancel] {
            lowerThisThread();
            return distinctInCollationOrder(*values, cancel.get());
        });
    } catch (const std::system_error&) {
        // No thread to be had: the list is made here and now.
        m_cancel.reset();
        m_items = distinctInCollationOrder(*values);
    }
}

void TPickList::finishFilling() const
{
    if (!m_filling.valid())
        return;
    const bool ready = m_filling.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    {
        std::optional<BusyScope> busy;
        if (!ready)
            busy.emplace();
        try {
            m_items = m_filling.get();
        } catch (const std::exception& e) {
            // Out of memory, say: the list stays empty, the grid goes on.
            qWarning("The pick list could not be made: %s", e.what());
            m_items.clear();
        }
    }
    for (const QString& value : std::as_const(m_confirmedWhileFilling))
        moveToTop(m_items, value);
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

const QStringList& TPickList::items() const
{
    finishFilling();
    return m_items;
}

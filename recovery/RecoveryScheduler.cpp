/*
 * Turns a stream of change notices into one writeDue per batch: each change moves the clock's
 * single wake-up to the due time, and a wake emits writeDue only once that time has truly come.
 */
#include "recovery/RecoveryScheduler.h"

#include <algorithm>

TTimerRecoveryClock::TTimerRecoveryClock(QObject* parent) : QObject(parent)
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (onWake)
            onWake();
    });
}

void TTimerRecoveryClock::wakeAt(qint64 when)
{
    // A due time already past gives 0 ms and fires at once; the upper bound keeps the value within
    // int.
    m_timer.start(int(std::clamp<qint64>(when - now(), 0, 24 * 3600 * 1000)));
}

TRecoveryScheduler::TRecoveryScheduler(IRecoveryClock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    m_clock.onWake = [this] { wake(); };
}

TRecoveryScheduler::~TRecoveryScheduler()
{
    m_clock.stop();
    m_clock.onWake = nullptr;
}

void TRecoveryScheduler::changed()
{
    const qint64 now = m_clock.now();
    if (!m_pending)
        m_firstChange = now;
    m_pending = true;
    m_lastChange = now;
    m_clock.wakeAt(dueAt());
}

void TRecoveryScheduler::clear()
{
    m_pending = false;
    m_clock.stop();
}

qint64 TRecoveryScheduler::dueAt() const
{
    // With changes at 0 and every 3 s after it, the change at 58000 gives a quiet bound of 63000
    // and a longest-wait bound of 60000, so the write falls due at 60000.
    return std::min(m_lastChange + kQuietMs, m_firstChange + kLongestWaitMs);
}

void TRecoveryScheduler::wake()
{
    if (!m_pending)
        return;
    if (m_clock.now() < dueAt()) {
        m_clock.wakeAt(dueAt()); // woken early: wait on
        return;
    }
    m_pending = false;
    emit writeDue();
}

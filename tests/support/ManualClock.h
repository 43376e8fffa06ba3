#pragma once
// A recovery clock moved by hand: advance() runs the wake-up whose time it
// passes, so tests and benchmarks reach 5 or 60 seconds at once.

#include "recovery/RecoveryScheduler.h"

#include <algorithm>
#include <optional>

class ManualClock : public IRecoveryClock {
public:
    qint64 now() const override { return m_now; }
    void wakeAt(qint64 when) override { m_wake = when; }
    void stop() override { m_wake.reset(); }
    std::optional<qint64> wake() const { return m_wake; }

    // Moves time on by ms, waking the sleeper at its time on the way.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        while (m_wake && *m_wake <= end) {
            m_now = std::max(m_now, *m_wake);
            m_wake.reset();
            if (onWake)
                onWake();
        }
        m_now = end;
    }

private:
    qint64 m_now = 1000000; // far from zero, as a real clock is
    std::optional<qint64> m_wake;
};

#pragma once
// When to write the recovery copy: a quiet time after the last change (5 s),
// and no later than a longest wait after the first change not yet copied
// (60 s), so continuous editing is copied too. The clock is handed in, so
// tests move time by hand.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Milliseconds that only grow, and one wake-up call at a time.
class IRecoveryClock {
public:
    virtual ~IRecoveryClock() = default;
    virtual qint64 now() const = 0;
    // Calls onWake once at when (or soon after); replaces an earlier call.
    virtual void wakeAt(qint64 when) = 0;
    virtual void stop() = 0;
    std::function<void()> onWake;
};

// The system's monotonic clock and a single-shot QTimer.
class TTimerRecoveryClock : public QObject, public IRecoveryClock {
    Q_OBJECT
public:
    explicit TTimerRecoveryClock(QObject* parent = nullptr);
    qint64 now() const override { return m_elapsed.elapsed(); }
    void wakeAt(qint64 when) override;
    void stop() override { m_timer.stop(); }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};

class TRecoveryScheduler : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kQuietMs = 5000;
    static constexpr qint64 kLongestWaitMs = 60000;

    // The clock is not owned and must outlive the scheduler.
    explicit TRecoveryScheduler(IRecoveryClock& clock, QObject* parent = nullptr);
    ~TRecoveryScheduler() override;

    // Something changed that the copy does not hold yet.
    void changed();
    // Nothing is waiting to be copied any more (saved, discarded).
    void clear();
    bool pending() const { return m_pending; }
    // When writeDue will come; meaningful while pending.
    qint64 dueAt() const;

signals:
    // Time to take the records and write them; pending is false again.
    void writeDue();

private:
    void wake();

    IRecoveryClock& m_clock;
    bool m_pending = false;
    qint64 m_firstChange = 0;
    qint64 m_lastChange = 0;
};

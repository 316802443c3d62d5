#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>
#include <map>

namespace velto {

// The time source and one-shot timers of everything that waits or stamps, so that tests drive
// time with ManualClock instead of sleeping. Timers fire on the thread that owns the clock.
class Clock {
public:
    using TimerId = quint64;

    virtual ~Clock() = default;
    // Wall-clock time.
    virtual QDateTime now() const = 0;
    // Monotonic seconds from an arbitrary origin; safe to read from any thread.
    virtual double elapsed() const = 0;
    // Runs `action` once after `seconds`; the returned id cancels it. Ids are never 0.
    virtual TimerId schedule(double seconds, std::function<void()> action) = 0;
    // Runs `action` once when the wall clock reaches `when`: also when the wall clock is set
    // forward past it, or the machine slept through it, in a clock that can tell (the platform's
    // and ManualClock). The base aims a delay measured now, which neither notices. The returned
    // id cancels it like a delay's. Never runs inside this call, even for a past date.
    virtual TimerId scheduleAt(const QDateTime& when, std::function<void()> action);
    // Cancelling an id that already fired or was cancelled does nothing.
    virtual void cancel(TimerId id) = 0;

    // The process's real clock (QTimer based, main thread).
    static Clock& system();
};

class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    QDateTime now() const override;
    double elapsed() const override;
    TimerId schedule(double seconds, std::function<void()> action) override;
    void cancel(TimerId id) override;

private:
    struct Impl;
    Impl* d;
};

// A clock that moves only when told to; timers due within an advance fire in time order.
// Its wall time can also jump without monotonic time passing (a clock set by hand or by NTP):
// then only the timers aimed at a date that the jump reached fire.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    QDateTime now() const override;
    double elapsed() const override { return m_elapsed; }
    TimerId schedule(double seconds, std::function<void()> action) override;
    TimerId scheduleAt(const QDateTime& when, std::function<void()> action) override;
    void cancel(TimerId id) override;

    void advance(double seconds);
    // Sets the wall time; monotonic time stands still.
    void setNow(const QDateTime& when);
    // Moves the wall time by `seconds` (either way); monotonic time stands still.
    void jump(double seconds);
    int pendingCount() const { return static_cast<int>(m_timers.size() + m_alarms.size()); }

private:
    struct Pending {
        double due;
        TimerId id;
        std::function<void()> action;
    };
    struct Alarm {
        QDateTime when;
        std::function<void()> action;
    };
    // The monotonic time at which the wall clock reaches `when`, with the present offset.
    double elapsedAt(const QDateTime& when) const;
    // Fires the date timers the wall clock has reached, earliest first.
    void fireReachedAlarms();

    QDateTime m_start;
    double m_elapsed = 0;
    double m_wallOffset = 0;
    TimerId m_next = 1;
    std::map<TimerId, Pending> m_timers;
    std::map<TimerId, Alarm> m_alarms;
};

// A restartable delay: every trigger() pushes the action back by the delay; flush() runs a
// pending action at once. Cancels its timer when destroyed.
class Debouncer {
public:
    Debouncer(Clock& clock, double delaySeconds, std::function<void()> action);
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    void trigger();
    void flush();
    void cancel();
    bool isPending() const { return m_timer != 0; }
    double delay() const { return m_delay; }

private:
    Clock& m_clock;
    double m_delay;
    std::function<void()> m_action;
    Clock::TimerId m_timer = 0;
};

}  // namespace velto

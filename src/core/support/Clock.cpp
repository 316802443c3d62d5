#include "core/support/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

#include <cmath>

namespace velto {

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

Clock::TimerId Clock::scheduleAt(const QDateTime& when, std::function<void()> action) {
    return schedule(std::max(0.0, static_cast<double>(now().msecsTo(when)) / 1000.0), std::move(action));
}

struct SystemClock::Impl {
    QElapsedTimer monotonic;
    QObject context;
    TimerId next = 1;
    std::map<TimerId, QTimer*> timers;
};

SystemClock::SystemClock() : d(new Impl) { d->monotonic.start(); }

SystemClock::~SystemClock() { delete d; }

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

double SystemClock::elapsed() const { return static_cast<double>(d->monotonic.nsecsElapsed()) / 1e9; }

Clock::TimerId SystemClock::schedule(double seconds, std::function<void()> action) {
    const TimerId id = d->next++;
    auto* timer = new QTimer(&d->context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &d->context, [this, id, timer, action = std::move(action)] {
        d->timers.erase(id);
        timer->deleteLater();
        action();
    });
    d->timers.emplace(id, timer);
    timer->start(static_cast<int>(std::llround(std::max(0.0, seconds) * 1000.0)));
    return id;
}

void SystemClock::cancel(TimerId id) {
    auto it = d->timers.find(id);
    if (it == d->timers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    d->timers.erase(it);
}

ManualClock::ManualClock(QDateTime start) : m_start(std::move(start)) {}

QDateTime ManualClock::now() const {
    return m_start.addMSecs(static_cast<qint64>(std::llround((m_elapsed + m_wallOffset) * 1000.0)));
}

Clock::TimerId ManualClock::schedule(double seconds, std::function<void()> action) {
    const TimerId id = m_next++;
    m_timers.emplace(id, Pending{m_elapsed + std::max(0.0, seconds), id, std::move(action)});
    return id;
}

Clock::TimerId ManualClock::scheduleAt(const QDateTime& when, std::function<void()> action) {
    const TimerId id = m_next++;
    m_alarms.emplace(id, Alarm{when, std::move(action)});
    return id;
}

void ManualClock::cancel(TimerId id) {
    m_timers.erase(id);
    m_alarms.erase(id);
}

double ManualClock::elapsedAt(const QDateTime& when) const {
    return static_cast<double>(m_start.msecsTo(when)) / 1000.0 - m_wallOffset;
}

void ManualClock::advance(double seconds) {
    const double target = m_elapsed + seconds;
    for (;;) {
        // The earliest due timer of either kind, ties broken by scheduling order.
        TimerId best = 0;
        double bestDue = 0;
        auto consider = [&](TimerId id, double due) {
            if (due > target + 1e-9) return;
            if (best == 0 || due < bestDue - 1e-12 || (std::abs(due - bestDue) <= 1e-12 && id < best)) {
                best = id;
                bestDue = due;
            }
        };
        for (const auto& [id, t] : m_timers) consider(id, t.due);
        for (const auto& [id, a] : m_alarms) consider(id, elapsedAt(a.when));
        if (best == 0) break;
        m_elapsed = std::max(m_elapsed, bestDue);
        std::function<void()> action;
        if (auto t = m_timers.find(best); t != m_timers.end()) {
            action = std::move(t->second.action);
            m_timers.erase(t);
        } else {
            auto a = m_alarms.find(best);
            action = std::move(a->second.action);
            m_alarms.erase(a);
        }
        action();
    }
    m_elapsed = target;
}

void ManualClock::setNow(const QDateTime& when) {
    m_wallOffset = static_cast<double>(m_start.msecsTo(when)) / 1000.0 - m_elapsed;
    fireReachedAlarms();
}

void ManualClock::jump(double seconds) {
    m_wallOffset += seconds;
    fireReachedAlarms();
}

void ManualClock::fireReachedAlarms() {
    for (;;) {
        auto best = m_alarms.end();
        for (auto it = m_alarms.begin(); it != m_alarms.end(); ++it)
            if (it->second.when <= now() && (best == m_alarms.end() || it->second.when < best->second.when))
                best = it;
        if (best == m_alarms.end()) return;
        auto action = std::move(best->second.action);
        m_alarms.erase(best);
        action();
    }
}

Debouncer::Debouncer(Clock& clock, double delaySeconds, std::function<void()> action)
    : m_clock(clock), m_delay(delaySeconds), m_action(std::move(action)) {}

Debouncer::~Debouncer() { cancel(); }

void Debouncer::trigger() {
    cancel();
    m_timer = m_clock.schedule(m_delay, [this] {
        m_timer = 0;
        m_action();
    });
}

void Debouncer::flush() {
    if (!isPending()) return;
    cancel();
    m_action();
}

void Debouncer::cancel() {
    if (m_timer) m_clock.cancel(m_timer);
    m_timer = 0;
}

}  // namespace velto

#include "core/support/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>

namespace velto {

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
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

void ManualClock::cancel(TimerId id) { m_timers.erase(id); }

void ManualClock::advance(double seconds) {
    const double target = m_elapsed + seconds;
    for (;;) {
        // The earliest due timer, ties broken by scheduling order.
        auto best = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= target + 1e-9 &&
                (best == m_timers.end() || it->second.due < best->second.due - 1e-12))
                best = it;
        if (best == m_timers.end()) break;
        m_elapsed = std::max(m_elapsed, best->second.due);
        auto action = std::move(best->second.action);
        m_timers.erase(best);
        action();
    }
    m_elapsed = target;
}

void ManualClock::setNow(const QDateTime& when) {
    m_wallOffset = static_cast<double>(m_start.msecsTo(when)) / 1000.0 - m_elapsed;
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

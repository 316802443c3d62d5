#include "core/support/Clock.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cmath>

#include <sys/timerfd.h>
#include <unistd.h>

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
    struct Continuous {
        int fd;
        QSocketNotifier* notifier;
    };
    std::map<TimerId, Continuous> continuous;

    void drop(std::map<TimerId, Continuous>::iterator it) {
        it->second.notifier->setEnabled(false);
        it->second.notifier->deleteLater();
        ::close(it->second.fd);
        continuous.erase(it);
    }
};

SystemClock::SystemClock() : d(new Impl) { d->monotonic.start(); }

SystemClock::~SystemClock() {
    while (!d->continuous.empty()) d->drop(d->continuous.begin());
    delete d;
}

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
    if (auto c = d->continuous.find(id); c != d->continuous.end()) {
        d->drop(c);
        return;
    }
    auto it = d->timers.find(id);
    if (it == d->timers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    d->timers.erase(it);
}

Clock::TimerId SystemClock::scheduleContinuous(double seconds, std::function<void()> action) {
    const int fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return schedule(seconds, std::move(action));
    const double wait = std::max(0.0, seconds);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(wait);
    spec.it_value.tv_nsec = static_cast<long>(std::llround((wait - std::floor(wait)) * 1e9)) % 1000000000L;
    // A zero value would disarm the timer.
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
    if (::timerfd_settime(fd, 0, &spec, nullptr) != 0) {
        ::close(fd);
        return schedule(seconds, std::move(action));
    }
    const TimerId id = d->next++;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &d->context);
    d->continuous.emplace(id, Impl::Continuous{fd, notifier});
    QObject::connect(notifier, &QSocketNotifier::activated, &d->context, [this, id, action = std::move(action)] {
        auto it = d->continuous.find(id);
        if (it == d->continuous.end()) return;
        d->drop(it);
        action();
    });
    return id;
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

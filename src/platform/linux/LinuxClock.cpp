#include "platform/linux/LinuxClock.h"

#include "core/logging/Log.h"

#include <QObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <vector>

#include <sys/timerfd.h>
#include <unistd.h>

namespace velto {

namespace {

// Date wakes take ids from the top half, so that they never meet the delays' ids.
constexpr Clock::TimerId kWakeIdBit = Clock::TimerId(1) << 63;

timespec timespecOf(std::int64_t nanoseconds) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    t.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    return t;
}

std::int64_t nanosecondsOf(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Drains a timerfd; false when the read reports that the wall clock was set (ECANCELED).
bool drain(int fd) {
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(fd, &expirations, sizeof expirations);
    return !(n < 0 && errno == ECANCELED);
}

}  // namespace

struct LinuxClock::Impl {
    struct Wake {
        QDateTime when;
        std::function<void()> action;
    };

    SystemClock delays;
    QObject context;
    int bootFd = -1;
    int wallFd = -1;
    QSocketNotifier* bootReady = nullptr;
    QSocketNotifier* wallReady = nullptr;
    bool bootArmed = false;
    bool wallArmed = false;
    TimerId nextWake = kWakeIdBit | 1;
    std::map<TimerId, Wake> wakes;
    // Fallback delays standing for wakes, by wake id.
    std::map<TimerId, TimerId> fallback;

    Impl() {
        bootFd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        wallFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (bootFd < 0 || wallFd < 0) {
            Log::error(Log::app(), QStringLiteral("timerfd indisponível (%1): alarmes por data medidos como atrasos")
                                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
            closeFds();
            return;
        }
        bootReady = new QSocketNotifier(bootFd, QSocketNotifier::Read, &context);
        wallReady = new QSocketNotifier(wallFd, QSocketNotifier::Read, &context);
        QObject::connect(bootReady, &QSocketNotifier::activated, &context, [this] {
            drain(bootFd);
            bootArmed = false;
            serve();
        });
        QObject::connect(wallReady, &QSocketNotifier::activated, &context, [this] {
            if (!drain(wallFd))
                Log::notice(Log::app(), QStringLiteral("Relógio do sistema ajustado: alarmes reapontados"));
            // A step ends the watch: disarmed here, armed anew below while wakes remain.
            const itimerspec off{};
            ::timerfd_settime(wallFd, 0, &off, nullptr);
            wallArmed = false;
            serve();
        });
    }

    ~Impl() {
        delete bootReady;
        delete wallReady;
        closeFds();
    }

    void closeFds() {
        if (bootFd >= 0) ::close(bootFd);
        if (wallFd >= 0) ::close(wallFd);
        bootFd = wallFd = -1;
    }

    bool usesTimerfd() const { return bootFd >= 0; }

    // Aims the boot-time timerfd at the earliest date, and keeps the wall-clock one armed for
    // steps, while any wake is pending; disarms both otherwise.
    void aim() {
        if (!usesTimerfd()) return;
        itimerspec spec{};
        if (wakes.empty()) {
            if (bootArmed) ::timerfd_settime(bootFd, 0, &spec, nullptr);
            if (wallArmed) ::timerfd_settime(wallFd, 0, &spec, nullptr);
            bootArmed = wallArmed = false;
            return;
        }
        const auto earliest = std::min_element(wakes.begin(), wakes.end(), [](const auto& a, const auto& b) {
            return a.second.when < b.second.when;
        });
        const std::int64_t wall = nanosecondsOf(CLOCK_REALTIME);
        const std::int64_t boot = nanosecondsOf(CLOCK_BOOTTIME);
        // The wall clock's distance to the date, counted on the boot-time clock from now. Dates
        // far away are capped (a year) and aimed again when the cap is reached.
        const double untilNs = static_cast<double>(earliest->second.when.toMSecsSinceEpoch()) * 1e6 -
                               static_cast<double>(wall);
        constexpr double yearNs = 365.0 * 86400 * 1e9;
        const std::int64_t delta = static_cast<std::int64_t>(std::clamp(untilNs, 0.0, yearNs));
        // 0 would disarm; a date already passed fires on the next nanosecond.
        spec.it_value = timespecOf(std::max<std::int64_t>(boot + delta, 1));
        ::timerfd_settime(bootFd, TFD_TIMER_ABSTIME, &spec, nullptr);
        bootArmed = true;
        if (!wallArmed) {
            // A date that is never reached: the timerfd only serves to hear of steps.
            itimerspec steps{};
            steps.it_value = timespecOf(wall + static_cast<std::int64_t>(yearNs) * 10);
            ::timerfd_settime(wallFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &steps, nullptr);
            wallArmed = true;
        }
    }

    void serve() {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        std::vector<std::pair<TimerId, Wake>> due;
        for (auto it = wakes.begin(); it != wakes.end();) {
            if (it->second.when <= now) {
                due.emplace_back(it->first, std::move(it->second));
                it = wakes.erase(it);
            } else {
                ++it;
            }
        }
        aim();
        std::stable_sort(due.begin(), due.end(),
                         [](const auto& a, const auto& b) { return a.second.when < b.second.when; });
        for (auto& [id, wake] : due) wake.action();
    }
};

LinuxClock::LinuxClock() : d(std::make_unique<Impl>()) {}

LinuxClock::~LinuxClock() = default;

LinuxClock& LinuxClock::shared() {
    static LinuxClock clock;
    return clock;
}

QDateTime LinuxClock::now() const { return d->delays.now(); }

double LinuxClock::elapsed() const { return d->delays.elapsed(); }

Clock::TimerId LinuxClock::schedule(double seconds, std::function<void()> action) {
    return d->delays.schedule(seconds, std::move(action));
}

Clock::TimerId LinuxClock::scheduleAt(const QDateTime& when, std::function<void()> action) {
    const TimerId id = d->nextWake++;
    if (!d->usesTimerfd()) {
        Impl* impl = d.get();
        d->fallback[id] = d->delays.scheduleAt(when, [impl, id, action = std::move(action)] {
            impl->fallback.erase(id);
            action();
        });
        return id;
    }
    d->wakes.emplace(id, Impl::Wake{when, std::move(action)});
    // Served from the event loop even when the date has passed: never inside this call.
    d->aim();
    return id;
}

void LinuxClock::cancel(TimerId id) {
    if (!(id & kWakeIdBit)) {
        d->delays.cancel(id);
        return;
    }
    if (auto f = d->fallback.find(id); f != d->fallback.end()) {
        d->delays.cancel(f->second);
        d->fallback.erase(f);
        return;
    }
    if (d->wakes.erase(id)) d->aim();
}

bool LinuxClock::usesTimerfd() const { return d->usesTimerfd(); }

bool LinuxClock::isArmed() const { return d->bootArmed || d->wallArmed; }

}  // namespace velto

#include "platform/linux/BootClockSleeper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <thread>

namespace velto {

namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

bool BootClockSleeper::sleep(double seconds, std::stop_token stop) {
    if (stop.stop_requested()) return false;
    if (!(seconds > 0)) return true;
    Fd timer{::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK)};
    Fd cancel{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    if (timer.fd < 0 || cancel.fd < 0) {
        // Without descriptors: short steps on the ordinary clock, still ending on a stop.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (stop.stop_requested()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return !stop.stop_requested();
    }
    itimerspec spec{};
    double whole = 0;
    const double fraction = std::modf(seconds, &whole);
    spec.it_value.tv_sec = static_cast<time_t>(whole);
    spec.it_value.tv_nsec = static_cast<long>(fraction * 1e9);
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
    ::timerfd_settime(timer.fd, 0, &spec, nullptr);
    std::stop_callback onStop(stop, [fd = cancel.fd] {
        const std::uint64_t one = 1;
        (void)!::write(fd, &one, sizeof one);
    });
    pollfd fds[2] = {{timer.fd, POLLIN, 0}, {cancel.fd, POLLIN, 0}};
    for (;;) {
        if (stop.stop_requested()) return false;
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return !stop.stop_requested();
        }
        if (fds[1].revents) return false;
        if (fds[0].revents) return !stop.stop_requested();
    }
}

}  // namespace velto

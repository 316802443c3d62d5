#pragma once

#include <QDeadlineTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velto {

// Bounds what a quit does once the stores are written: waiting for the workers and taking the
// objects down. A worker stuck in the kernel on a mount that no longer answers can neither be
// waited for nor interrupted, and it would keep the process, and with it the single-instance
// lock, alive for as long as the mount stays dead. Past the limit the process ends at once with
// the quit's status; what is left unwritten is only what a worker was still making.
//
// Made before the application object, so that its watch also covers the application's own
// teardown; armed when the event loop has returned.
class QuitDeadline {
public:
    // The workers get this long to finish, leaving room for a last write of the stores.
    static constexpr std::chrono::milliseconds defaultDrain{1500};
    // After this long from arming the process ends, whatever the main thread is blocked on.
    static constexpr std::chrono::milliseconds defaultLimit{2500};

    explicit QuitDeadline(std::chrono::milliseconds drain = defaultDrain,
                          std::chrono::milliseconds limit = defaultLimit);
    // The end was reached in time: calls the watch off.
    ~QuitDeadline();
    QuitDeadline(const QuitDeadline&) = delete;
    QuitDeadline& operator=(const QuitDeadline&) = delete;

    // Starts the watch; `status` is what the process ends with should it fire. Once only.
    void arm(int status);
    // When the wait for the workers must give up; none before arm().
    QDeadlineTimer drainDeadline() const { return m_drainDeadline; }

    // Ends the process now with `status`, skipping every destructor: says so on standard error,
    // removes the half-written sibling of a data file being replaced (the file keeps its old
    // content) and closes every file of the process. A thread stuck in the kernel on a FUSE
    // request its server has taken keeps even an ending process in place: closed, the husk holds
    // neither the single-instance lock nor its socket, and the next start runs. Any thread.
    [[noreturn]] static void endNow(int status);

private:
    std::chrono::milliseconds m_drain;
    std::chrono::milliseconds m_limit;
    QDeadlineTimer m_drainDeadline{QDeadlineTimer::Forever};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_ended = false;
    std::thread m_watch;
};

}  // namespace velto

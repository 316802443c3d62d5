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
// teardown; armed when the event loop has returned, or earlier by a termination signal, whose
// thread starts the quit while the main thread may be anywhere.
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

    // Starts the watch once the event loop has returned; `status` is what the process ends with
    // should it fire. Once only; a watch a signal started is called off for this one: the main
    // thread is back, and gets its whole time from here.
    void arm(int status);
    // Starts the watch for a quit a signal asked for, from any thread: should the main thread
    // never come back to arm(), the process ends as the signal's default action ends it. Only
    // the first call counts, and none once arm() was called.
    void armForSignal(int signal);
    // When the wait for the workers must give up; none before arming.
    QDeadlineTimer drainDeadline() const;

    // Ends the process now with `status`, skipping every destructor: says so on standard error,
    // removes the half-written sibling of a data file being replaced (the file keeps its old
    // content), closes the descriptors given to closeFirst() and leaves. Nothing else is closed
    // here: closing a file of a mount that stopped answering waits for its server, for ever. A
    // thread stuck in the kernel keeps even an ending process in place; the husk holds neither
    // the single-instance lock nor its socket, and the next start runs. Any thread.
    [[noreturn]] static void endNow(int status);
    // The same, ending as `signal`'s default action does.
    [[noreturn]] static void endBySignal(int signal);

    // The descriptors a forced end closes before it leaves: the single-instance lock and its
    // socket. -1 for none; forget() before the descriptor is closed elsewhere.
    static void closeFirst(int lock, int socket);
    static void forget();

private:
    // Under m_lock: the watch ends the process at `m_until` unless the end was reached first.
    void watchUntil(std::chrono::steady_clock::time_point until);

    std::chrono::milliseconds m_drain;
    std::chrono::milliseconds m_limit;
    QDeadlineTimer m_drainDeadline{QDeadlineTimer::Forever};
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_armedBySignal = false;
    bool m_armed = false;  // by arm()
    bool m_ended = false;
    int m_status = 0;
    int m_signal = 0;  // the signal whose default action ends the process; 0: m_status
    std::chrono::steady_clock::time_point m_until;
    std::thread m_watch;
};

}  // namespace velto

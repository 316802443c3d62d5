#include "app/TerminationSignals.h"

#include "app/QuitDeadline.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace velto {

namespace {
int g_pipe[2] = {-1, -1};   // to the event loop
int g_wake[2] = {-1, -1};   // to the waiting thread: a signal's number, or zero to stop
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The signals to take: those the starter did not ignore.
sigset_t taken() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaddset(&set, signal);
    }
    return set;
}

// Only a thread that did not block the signals runs this (one started before the block): it tells
// the event loop, and hands the signal to the waiting thread.
void onSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] auto toLoop = ::write(g_pipe[1], &byte, 1);
    [[maybe_unused]] auto toWaiter = ::write(g_wake[1], &byte, 1);
    errno = saved;
}

struct Taken {
    int signal = 0;     // 0: told to stop
    bool told = false;  // the handler told the event loop already
};

// The next signal: from the signal descriptor, or handed over by the handler.
Taken nextSignal(int signals, int wake) {
    for (;;) {
        pollfd p[2] = {{signals, POLLIN, 0}, {wake, POLLIN, 0}};
        // Without a signal descriptor its slot stays, as -1, which poll passes over.
        const int ready = ::poll(p, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return {};
        if (p[1].revents) {
            unsigned char byte = 0;
            const ssize_t n = ::read(wake, &byte, 1);
            if (n == 1) return {byte, true};
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return {};  // the pipe is gone: stop
        }
        if (signals >= 0 && p[0].revents) {
            signalfd_siginfo info {};
            if (::read(signals, &info, sizeof info) == ssize_t(sizeof info)) return {int(info.ssi_signo), false};
        }
    }
}

void wait(QuitDeadline* deadline, sigset_t set) {
    // This thread waits for them: they must stay pending for its descriptor, not run a handler.
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    const int signals = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    // Without a descriptor (no file descriptor left) the signals run the handler on this thread,
    // which hands them over through the wake pipe.
    if (signals < 0) ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    bool first = true;
    for (;;) {
        const Taken taken = nextSignal(signals, g_wake[0]);
        if (taken.signal == 0) break;
        if (!first) QuitDeadline::endBySignal(taken.signal);
        first = false;
        if (!taken.told) {
            const char byte = static_cast<char>(taken.signal);
            [[maybe_unused]] auto written = ::write(g_pipe[1], &byte, 1);
        }
        deadline->armForSignal(taken.signal);
    }
    if (signals >= 0) ::close(signals);
}
}  // namespace

void TerminationSignals::blockInEveryThread() {
    const sigset_t set = taken();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(QuitDeadline& deadline, QObject* parent) : QObject(parent) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    const sigset_t set = taken();
    m_waiter = std::thread(wait, &deadline, set);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        if (!sigismember(&set, signal)) continue;
        ::sigaction(signal, &action, nullptr);
        m_handled.push_back(signal);
    }
}

void TerminationSignals::drain() {
    char buffer[16];
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    m_requested = true;
    // Does nothing while no event loop runs yet; quitIfRequested() covers that case.
    QCoreApplication::quit();
}

void TerminationSignals::quitIfRequested() const {
    if (m_requested)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier) return;
    for (const int signal : m_handled) ::signal(signal, SIG_DFL);
    const char stop = 0;
    [[maybe_unused]] auto written = ::write(g_wake[1], &stop, 1);
    m_waiter.join();
    delete m_notifier;
    for (int* fds : {g_pipe, g_wake}) {
        ::close(fds[0]);
        ::close(fds[1]);
        fds[0] = fds[1] = -1;
    }
}

}  // namespace velto

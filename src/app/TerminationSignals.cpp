#include "app/TerminationSignals.h"

#include "core/persistence/AtomicFile.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace velto {

namespace {
int g_pipe[2] = {-1, -1};   // to the event loop
int g_watch[2] = {-1, -1};  // to the watchdog; a zero byte tells it to stop
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] auto toLoop = ::write(g_pipe[1], &byte, 1);
    [[maybe_unused]] auto toWatchdog = ::write(g_watch[1], &byte, 1);
    errno = saved;
}

// The next byte from the watchdog's pipe: -1 when `timeoutMs` (negative: none) passed first.
int nextByte(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0)
            wait = int(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return timeoutMs >= 0 && ready == 0 ? -1 : 0;
        unsigned char byte = 0;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return 0;  // the pipe is gone: stop
    }
}

[[noreturn]] void endBySignal(int signal) {
    char text[160];
    const int length = std::snprintf(text, sizeof text,
                                     "Velto Deck: encerrado pelo sinal %d sem concluir o encerramento normal.\n", signal);
    if (length > 0) [[maybe_unused]] auto written = ::write(STDERR_FILENO, text, size_t(length));
    // A data file being replaced keeps its old content; its half-written sibling goes now rather
    // than waiting for the next start.
    AtomicFile::removeUnfinishedWrites();
    // A thread stuck in the kernel (a FUSE request its server has taken) keeps even a killed
    // process in place: closed now, its files, the single-instance lock among them, do not stay
    // with it.
    ::close_range(3, ~0U, 0);
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), signal);
    // The default action of these signals ends the process; should it not, end it anyway.
    ::_exit(128 + signal);
}

void watch(int fd, int graceMs) {
    const int first = nextByte(fd, -1);
    if (first <= 0) return;
    const int next = nextByte(fd, graceMs);
    if (next == 0) return;  // stopped: the application ended by itself
    endBySignal(first);
}
}  // namespace

TerminationSignals::TerminationSignals(QObject* parent, int graceMs) : QObject(parent) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (::pipe2(g_watch, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_watchdog = std::thread(watch, g_watch[0], graceMs);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        // A signal the starter chose to ignore (nohup, a background job) stays ignored.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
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
    [[maybe_unused]] auto written = ::write(g_watch[1], &stop, 1);
    m_watchdog.join();
    delete m_notifier;
    for (int* fds : {g_pipe, g_watch}) {
        ::close(fds[0]);
        ::close(fds[1]);
        fds[0] = fds[1] = -1;
    }
}

}  // namespace velto

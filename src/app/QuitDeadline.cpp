#include "app/QuitDeadline.h"

#include "core/persistence/AtomicFile.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

namespace velto {

namespace {

std::atomic<int> g_lock{-1};
std::atomic<int> g_socket{-1};

void say(const char* text, std::size_t length) {
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, text, length);
}

// What every forced end does before it leaves.
void letGo() {
    // A data file being replaced keeps its old content; its half-written sibling goes now rather
    // than waiting for the next start.
    AtomicFile::removeUnfinishedWrites();
    // Only these: any other descriptor may be a file on a mount whose server went away, and
    // closing it would wait for that server.
    for (std::atomic<int>* fd : {&g_socket, &g_lock}) {
        const int taken = fd->exchange(-1);
        if (taken >= 0) ::close(taken);
    }
}

}  // namespace

QuitDeadline::QuitDeadline(std::chrono::milliseconds drain, std::chrono::milliseconds limit)
    : m_drain(drain), m_limit(limit) {}

QuitDeadline::~QuitDeadline() {
    {
        const std::lock_guard guard(m_lock);
        m_ended = true;
    }
    m_wake.notify_all();
    if (m_watch.joinable()) m_watch.join();
}

void QuitDeadline::arm(int status) {
    const std::lock_guard guard(m_lock);
    if (m_armed || m_ended) return;
    m_armed = true;
    m_status = status;
    m_signal = 0;
    m_drainDeadline = QDeadlineTimer(m_drain);
    watchUntil(std::chrono::steady_clock::now() + m_limit);
}

void QuitDeadline::armForSignal(int signal) {
    const std::lock_guard guard(m_lock);
    if (m_armed || m_armedBySignal || m_ended) return;
    m_armedBySignal = true;
    m_signal = signal;
    watchUntil(std::chrono::steady_clock::now() + m_limit);
}

QDeadlineTimer QuitDeadline::drainDeadline() const {
    const std::lock_guard guard(m_lock);
    return m_drainDeadline;
}

void QuitDeadline::watchUntil(std::chrono::steady_clock::time_point until) {
    m_until = until;
    if (m_watch.joinable()) {
        m_wake.notify_all();
        return;
    }
    try {
        m_watch = std::thread([this] {
            std::unique_lock held(m_lock);
            for (;;) {
                const auto until = m_until;
                if (m_wake.wait_until(held, until, [this, until] { return m_ended || m_until != until; })) {
                    if (m_ended) return;
                    continue;  // armed again: a later end
                }
                if (m_signal) endBySignal(m_signal);
                endNow(m_status);
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: the quit runs unwatched, as it would have without this.
    }
}

void QuitDeadline::endNow(int status) {
    static constexpr char text[] = "Velto Deck: encerrado sem aguardar tarefas que não terminaram.\n";
    say(text, std::strlen(text));
    letGo();
    ::_exit(status);
}

void QuitDeadline::endBySignal(int signal) {
    char text[160];
    const int length = std::snprintf(text, sizeof text,
                                     "Velto Deck: encerrado pelo sinal %d sem concluir o encerramento normal.\n", signal);
    if (length > 0) say(text, std::size_t(length));
    letGo();
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Sent to this thread, the only one that takes it now.
    ::pthread_kill(::pthread_self(), signal);
    // The default action of these signals ends the process; should it not, end it anyway.
    ::_exit(128 + signal);
}

void QuitDeadline::closeFirst(int lock, int socket) {
    g_lock = lock;
    g_socket = socket;
}

void QuitDeadline::forget() { closeFirst(-1, -1); }

}  // namespace velto

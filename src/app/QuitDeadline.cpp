#include "app/QuitDeadline.h"

#include "core/persistence/AtomicFile.h"

#include <cstring>
#include <system_error>
#include <unistd.h>

namespace velto {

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
    if (m_watch.joinable()) return;
    m_drainDeadline = QDeadlineTimer(m_drain);
    const auto until = std::chrono::steady_clock::now() + m_limit;
    try {
        m_watch = std::thread([this, status, until] {
            std::unique_lock guard(m_lock);
            if (!m_wake.wait_until(guard, until, [this] { return m_ended; })) endNow(status);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the quit runs unwatched, as it would have without this.
    }
}

void QuitDeadline::endNow(int status) {
    static constexpr char text[] = "Velto Deck: encerrado sem aguardar tarefas que não terminaram.\n";
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, text, std::strlen(text));
    AtomicFile::removeUnfinishedWrites();
    ::close_range(3, ~0U, 0);
    ::_exit(status);
}

}  // namespace velto

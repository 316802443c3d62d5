#include "core/support/WorkerDrain.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace velto {

namespace {
std::atomic<bool> g_stopping = false;
}  // namespace

bool workersStopping() { return g_stopping.load(std::memory_order_relaxed); }

bool drainWorkers(QThreadPool* pool, QDeadlineTimer deadline) {
    if (!pool || pool == QThreadPool::globalInstance()) {
        pool = QThreadPool::globalInstance();
        g_stopping = true;
    }
    const auto slice = [&deadline] {
        const qint64 left = deadline.remainingTime();  // -1: no deadline
        return int(left < 0 ? 5 : std::min<qint64>(left, 5));
    };
    for (;;) {
        while (!pool->waitForDone(slice())) {
            QCoreApplication::sendPostedEvents();
            if (deadline.hasExpired()) return false;
        }
        // A result just delivered may start follow-up work: done once a pass leaves nothing running.
        QCoreApplication::sendPostedEvents();
        if (pool->activeThreadCount() == 0) return true;
    }
}

}  // namespace velto

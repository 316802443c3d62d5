#include "core/support/WorkerDrain.h"

#include "core/support/WorkerPools.h"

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
    QList<QThreadPool*> pools{pool};
    if (!pool || pool == QThreadPool::globalInstance()) {
        pools = WorkerPools::all();
        g_stopping = true;
    }
    const auto slice = [&deadline] {
        const qint64 left = deadline.remainingTime();  // -1: no deadline
        return int(left < 0 ? 5 : std::min<qint64>(left, 5));
    };
    const auto idle = [&pools] {
        return std::ranges::all_of(pools, [](QThreadPool* p) { return p->activeThreadCount() == 0; });
    };
    for (;;) {
        for (QThreadPool* p : pools)
            while (!p->waitForDone(slice())) {
                QCoreApplication::sendPostedEvents();
                if (deadline.hasExpired()) return false;
            }
        // A result just delivered may start follow-up work, in any pool: done once a pass leaves
        // nothing running.
        QCoreApplication::sendPostedEvents();
        if (idle()) return true;
    }
}

}  // namespace velto

#include "core/support/WorkerDrain.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>

namespace velto {

namespace {
std::atomic<bool> g_stopping = false;
}  // namespace

bool workersStopping() { return g_stopping.load(std::memory_order_relaxed); }

void drainWorkers(QThreadPool* pool) {
    if (!pool || pool == QThreadPool::globalInstance()) {
        pool = QThreadPool::globalInstance();
        g_stopping = true;
    }
    for (;;) {
        while (!pool->waitForDone(5)) QCoreApplication::sendPostedEvents();
        // A result just delivered may start follow-up work: done once a pass leaves nothing running.
        QCoreApplication::sendPostedEvents();
        if (pool->activeThreadCount() == 0) return;
    }
}

}  // namespace velto

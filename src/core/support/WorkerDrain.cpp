#include "core/support/WorkerDrain.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace velto {

void drainWorkers(QThreadPool* pool) {
    if (!pool) pool = QThreadPool::globalInstance();
    for (;;) {
        while (!pool->waitForDone(5)) QCoreApplication::sendPostedEvents();
        // A result just delivered may start follow-up work: done once a pass leaves nothing running.
        QCoreApplication::sendPostedEvents();
        if (pool->activeThreadCount() == 0) return;
    }
}

}  // namespace velto

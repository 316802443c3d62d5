#include "core/support/WorkerPools.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace velto::WorkerPools {

namespace {

// Never deleted: see the header.
QThreadPool* made(const char* name, int threads) {
    auto* pool = new QThreadPool;
    pool->setObjectName(QString::fromLatin1(name));
    pool->setMaxThreadCount(threads);
    return pool;
}

}  // namespace

QThreadPool* jobs() {
    // As many jobs at once as the global pool ran before: the processor is the limit, not the pool.
    static QThreadPool* const pool = made("Jobs", std::max(2, QThread::idealThreadCount()));
    return pool;
}

QThreadPool* files() {
    // More threads than the processor needs: a few reads stuck on a dead share leave room for the rest.
    static QThreadPool* const pool = made("Files", std::max(4, QThread::idealThreadCount()));
    return pool;
}

QList<QThreadPool*> all() { return {QThreadPool::globalInstance(), jobs(), files()}; }

}  // namespace velto::WorkerPools

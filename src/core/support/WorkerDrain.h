#pragma once

#include <QDeadlineTimer>

class QThreadPool;

namespace velto {

// Waits until `pool` has no work left, delivering meanwhile what workers post to the main thread;
// without one (or with Qt's global pool), until none of the program's pools (WorkerPools::all()) has.
// Called on the main thread as the program ends and before its objects go: a worker still running
// then would post into objects already deleted, or block on a call the main thread never serves
// while the application's own teardown waits for that worker. Only posted events are delivered:
// timers and input stay still, so nothing new is started by them.
//
// Returns false when `deadline` passed first: some worker is still running (stuck on a mount that
// no longer answers, say), and the objects it reports to must not be taken down under it.
bool drainWorkers(QThreadPool* pool = nullptr, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// True once the program has begun waiting for its workers at exit. Work whose result only a view
// would show (pictures, previews) gives up then instead of holding the exit back.
bool workersStopping();

}  // namespace velto

#pragma once

#include <QList>

class QThreadPool;

namespace velto {

// The program's own worker pools for work that may wait on a file, a mount or a device. Qt's
// raster engine splits large fills over its global pool and waits for them on the main thread, so
// work that can block for good never runs there: eight reads stuck on a share whose server went
// away would freeze every paint, and the hot key with it. Only work on what is already in memory
// (decoding bytes, encoding a picture) may still use the global pool.
//
//   QtConcurrent::run(WorkerPools::files(), [path] { return Thumbnail::read(path); })
//       .then(this, [this](QImage image) { show(image); });
//
// Each pool is bounded and stands apart from the others: a pool whose threads are all stuck holds
// back only the work queued behind them in that pool. The pools live as long as the process (a
// pool's destructor would wait for a worker that may never return); drainWorkers() waits for them
// as the program ends.
namespace WorkerPools {

// Long work the user started and may cancel: JobCenter's jobs, the studio's export.
QThreadPool* jobs();
// What views and services wait for: thumbnails, previews, a file read or written, a folder looked
// at, a device or a desktop service asked.
QThreadPool* files();
// Every pool the program waits for as it ends: Qt's global pool and the two above.
QList<QThreadPool*> all();

}  // namespace WorkerPools

}  // namespace velto

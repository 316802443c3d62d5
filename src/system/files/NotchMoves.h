#pragma once

#include "core/files/ShelfStore.h"

namespace velto::NotchMoves {

// The shelf's move job (ShelfStore::moveInto), run by the helper velto-move: a dropped file may
// lie on a mount that stopped answering, and a thread of this process stuck reading it, or holding
// it open, would keep the process from ending; the helper holds it instead. The job's thread only
// waits for the helper's records, passing its progress on. A cancel asks the helper to stop; one
// stuck in the kernel cannot, and is left to itself after a few seconds, its files reported as
// cancelled. One move at a time per place the files come from (PlaceSlots): another one waits for
// its turn, or for the cancel. Without the helper no file moves (ENOENT). On the job's thread.
ShelfStore::Moves moveInto(const QStringList& paths, const QString& folder, JobProgress& progress);

}  // namespace velto::NotchMoves

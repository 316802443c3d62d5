#pragma once

#include "core/persistence/DataCipher.h"
#include "core/persistence/JSONFileStore.h"
#include "core/support/Clock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

namespace velto {

// The hidden files written into the user's own folders before they get their names: a
// recording's joined movie (".velto-join-<UUID>.mov" beside the movie) and a studio export
// (".velto-export-<UUID>.mp4" beside its target). Each is noted here before it is created and
// forgotten once it is named or removed, so that a start after a crash removes what was left in
// those places and nothing else. Kept sealed in the support folder. Any thread.
//
//   const QString hidden = UnfinishedOutputs::hiddenPath(UnfinishedOutputs::Kind::exported, folder);
//   outputs.note(hidden);  // then create and write it, name it, and
//   outputs.forget(hidden);
class UnfinishedOutputs {
public:
    enum class Kind { joined, exported };

    UnfinishedOutputs(QString url, std::optional<DataCipher> cipher, const Clock& clock);

    // A fresh hidden name in `folder` for an output of that kind.
    static QString hiddenPath(Kind kind, const QString& folder);
    // Whether a file name is one of those names (a UUID in the middle, nothing else).
    static bool isHiddenName(const QString& fileName);

    // Notes `path` before it is created. A note that cannot be written is logged: the output goes
    // on, only its leftover would not be found.
    void note(const QString& path);
    // Forgets `path` once it was named or removed.
    void forget(const QString& path);
    std::vector<QString> noted() const;

    // Removes what an earlier run left: each noted path with a hidden name that is a regular
    // file (a link or anything else is left alone) last changed before `instanceStart`, and in
    // each of `joinFolders` (the captures folder) the hidden joined movies of that age, which a
    // run without notes may have left. Forgets the noted paths that are gone; one changed since
    // the start stays noted. Returns the removed paths. Blocking: call on a worker at start-up.
    std::vector<QString> removeLeftovers(const QDateTime& instanceStart, const QStringList& joinFolders = {});

private:
    void save();

    mutable std::mutex m_lock;
    JSONFileStore<std::vector<QString>> m_store;
    std::vector<QString> m_paths;
};

}  // namespace velto

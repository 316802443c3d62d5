#pragma once

#include "platform/FileIndex.h"

namespace velto {

// GNOME's file indexer on the session bus (Tracker 3's file miner, or LocalSearch 3 on newer
// desktops, whichever answers) through its SPARQL client library: one prepared statement per
// call with the folder and the term bound, newest nfo:fileLastModified first. The indexer is
// started by D-Bus activation when it is installed but not running. What it finds follows its
// own settings: by default the home folder's files and its Documents, Pictures, Music, Videos
// and Desktop folders, without hidden entries.
class TrackerFileIndex final : public FileIndex {
public:
    // `busAddress`: the bus to ask on; empty for the session bus.
    explicit TrackerFileIndex(QString busAddress = {});

    std::optional<QStringList> newestMatching(const QString& folder, const QString& foldedTerm, int keep,
                                              double seconds, const std::atomic_bool* stop = nullptr) override;

    static const QStringList& serviceNames();

private:
    QString m_busAddress;
};

}  // namespace velto

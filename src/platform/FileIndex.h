#pragma once

// The desktop's index of files by name (GNOME's indexer), asked before walking the folders
// ourselves: it answers at once, but only for the folders it indexes.
//
//   if (auto files = index.newestMatching(QDir::homePath(), "relatorio", 30, 2.0)) ...
//   else ...  // no index answered: walk the folder

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace velto {

class FileIndex {
public:
    virtual ~FileIndex() = default;

    // Paths of the indexed files and folders inside `folder` whose name holds `foldedTerm`
    // (names compared without case and accents; the term already folded so), the most recently
    // modified first, at most `keep`. None when no index answers within `seconds` or it fails,
    // and when `stop` becomes true. Any thread but the main one: it blocks until then. The term
    // goes to the index as a bound value, never into the query's text, and is never logged.
    virtual std::optional<QStringList> newestMatching(const QString& folder, const QString& foldedTerm, int keep,
                                                      double seconds, const std::atomic_bool* stop = nullptr) = 0;
};

}  // namespace velto

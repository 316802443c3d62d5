#pragma once

// The floating search's files: names in the home folder holding the term (case, accents and
// width ignored, as the scorer folds), the 30 most recently modified first. On a worker, the
// desktop's file index is asked first (FileIndex, given 2 s); when none answers, the home folder
// is walked: hidden entries, links and other file systems are skipped (mount points without
// being touched: a dead network or FUSE mount blocks whoever looks at it), and the walk stops after
// 2 s or 500,000 entries, so "Buscando…" always ends. Each new term replaces the running one; an
// answer counts only while its term is the current one. Terms are never logged.
//
// Walks run on a pool of their own, one at a time per search: a new term stops the running walk
// and starts once it has ended. Nothing waits for a walk, neither a new term nor the destructor,
// so a walk held up in the kernel costs one thread and never the program's other workers or its
// exit.
//
//   search.start("relatorio");   // found(files) later, on the main thread
//   search.stop();               // nothing arrives for it

#include "platform/FileIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

namespace velto {

namespace FileWalk {

struct Limits {
    double seconds = 2.0;
    qint64 entries = 500000;
    int keep = 30;
};

// The newest files and folders under `root` whose name holds `term`; any thread. Stops early when
// `stop` becomes true (then its answer is not used). The mount table is read once, at the start.
QStringList newestMatching(const QString& root, const QString& term, const Limits& limits,
                           const std::atomic_bool* stop = nullptr);

// The mount points strictly inside `root` (a canonical path) that the mount table `mountInfo`
// (as /proc/self/mountinfo writes it) lists, decoded from its octal escapes.
std::vector<QByteArray> mountPointsUnder(const QByteArray& root, QByteArrayView mountInfo);

// The pool the walks run on: never waited for, not even at exit.
QThreadPool* pool();

}  // namespace FileWalk

class FileSearch : public QObject {
    Q_OBJECT
public:
    // `index`: the desktop's file index (none: always the walk); a running walk keeps it alive.
    explicit FileSearch(QString root, std::shared_ptr<FileIndex> index = {}, QObject* parent = nullptr);
    ~FileSearch() override;

    void start(const QString& term);
    void stop();
    bool isSearching() const { return m_running; }
    void setLimits(const FileWalk::Limits& limits) { m_limits = limits; }

Q_SIGNALS:
    void found(const QStringList& files);

private:
    void launch();

    QString m_root;
    std::shared_ptr<FileIndex> m_index;
    FileWalk::Limits m_limits;
    bool m_running = false;
    bool m_walking = false;               // a walk of this search is in flight
    std::optional<QString> m_waiting;     // the term to walk once it has ended
    std::shared_ptr<std::atomic_bool> m_stop;  // the walk in flight's
};

}  // namespace velto

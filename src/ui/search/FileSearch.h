#pragma once

// The floating search's files: names in the home folder holding the term (case, accents and
// width ignored, as the scorer folds), the 30 most recently modified first. On a worker, the
// desktop's file index is asked first (FileIndex, given 2 s); when none answers, the home folder
// is walked: hidden entries, links and other file systems are skipped, and the walk stops after
// 2 s or 500,000 entries, so "Buscando…" always ends. Each new term replaces the running one; an
// answer counts only while its term is the current one. Terms are never logged.
//
//   search.start("relatorio");   // found(files) later, on the main thread
//   search.stop();               // nothing arrives for it

#include "platform/FileIndex.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace velto {

namespace FileWalk {

struct Limits {
    double seconds = 2.0;
    qint64 entries = 500000;
    int keep = 30;
};

// The newest files and folders under `root` whose name holds `term`; any thread. Stops early when
// `stop` becomes true (then its answer is not used).
QStringList newestMatching(const QString& root, const QString& term, const Limits& limits,
                           const std::atomic_bool* stop = nullptr);

}  // namespace FileWalk

class FileSearch : public QObject {
    Q_OBJECT
public:
    // `index`: the desktop's file index, shared and outliving the search; none: always the walk.
    explicit FileSearch(QString root, FileIndex* index = nullptr, QObject* parent = nullptr);
    ~FileSearch() override;

    void start(const QString& term);
    void stop();
    bool isSearching() const { return m_running; }
    void setLimits(const FileWalk::Limits& limits) { m_limits = limits; }

Q_SIGNALS:
    void found(const QStringList& files);

private:
    QString m_root;
    FileIndex* m_index;
    FileWalk::Limits m_limits;
    quint64 m_generation = 0;
    bool m_running = false;
    std::shared_ptr<std::atomic_bool> m_stop;
    QList<QFuture<QStringList>> m_workers;  // waited for on destruction (they read the index)
};

}  // namespace velto

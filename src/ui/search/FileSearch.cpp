#include "ui/search/FileSearch.h"

#include "core/search/SearchScorer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace velto {

namespace FileWalk {

QStringList newestMatching(const QString& root, const QString& term, const Limits& limits,
                           const std::atomic_bool* stop) {
    const bool turkic = SearchScorer::turkicLocale();
    const QString needle = SearchScorer::fold(term, turkic).text;
    if (needle.isEmpty()) return {};
    struct stat rootStat {};
    if (::stat(QFile::encodeName(root).constData(), &rootStat) != 0) return {};
    const QDeadlineTimer deadline(qint64(limits.seconds * 1000));
    struct Hit {
        qint64 modified;
        QString path;
    };
    std::vector<Hit> hits;
    auto trim = [&] {
        const auto keep = std::size_t(limits.keep);
        if (hits.size() <= keep) return;
        std::nth_element(hits.begin(), hits.begin() + keep - 1, hits.end(),
                         [](const Hit& a, const Hit& b) { return a.modified > b.modified; });
        hits.resize(keep);
    };
    std::vector<QString> folders{root};
    qint64 seen = 0;
    while (!folders.empty()) {
        const QString folder = folders.back();
        folders.pop_back();
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
        for (const QFileInfo& entry : entries) {
            if ((stop && stop->load()) || ++seen > limits.entries || deadline.hasExpired()) {
                folders.clear();
                break;
            }
            if (entry.isSymLink() || entry.fileName().startsWith(u'.')) continue;
            if (SearchScorer::fold(entry.fileName(), turkic).text.contains(needle))
                hits.push_back({entry.lastModified().toMSecsSinceEpoch(), entry.filePath()});
            if (hits.size() > 4 * std::size_t(limits.keep) + 256) trim();
            if (entry.isDir()) {
                struct stat st {};
                // Other file systems (mounted drives, network shares) stay out.
                if (::stat(QFile::encodeName(entry.filePath()).constData(), &st) == 0 && st.st_dev == rootStat.st_dev)
                    folders.push_back(entry.filePath());
            }
        }
    }
    trim();
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    QStringList out;
    for (const Hit& hit : hits) out.append(hit.path);
    return out;
}

}  // namespace FileWalk

FileSearch::FileSearch(QString root, FileIndex* index, QObject* parent)
    : QObject(parent), m_root(std::move(root)), m_index(index) {}

FileSearch::~FileSearch() {
    stop();
    // A stopped search ends within a moment; it reads the index, which may go right after us.
    for (QFuture<QStringList>& worker : m_workers) worker.waitForFinished();
}

void FileSearch::start(const QString& term) {
    stop();
    const quint64 generation = ++m_generation;
    m_running = true;
    auto flag = std::make_shared<std::atomic_bool>(false);
    m_stop = flag;
    const QString root = m_root;
    const FileWalk::Limits limits = m_limits;
    FileIndex* index = m_index;
    QFuture<QStringList> worker = QtConcurrent::run([root, term, limits, flag, index] {
        if (index) {
            const QString folded = SearchScorer::fold(term, SearchScorer::turkicLocale()).text;
            if (auto indexed = index->newestMatching(root, folded, limits.keep, limits.seconds, flag.get()))
                return *indexed;
        }
        return FileWalk::newestMatching(root, term, limits, flag.get());
    });
    m_workers.removeIf([](const QFuture<QStringList>& w) { return w.isFinished(); });
    m_workers.append(worker);
    // A watcher owned by this object, not a continuation bound to it: a continuation posts to its
    // object from the pool thread, which deadlocked or crashed when the object or the application
    // was already going; the watcher goes with us and then tells nobody.
    auto* watcher = new QFutureWatcher<QStringList>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation || !m_running) return;
        m_running = false;
        Q_EMIT found(watcher->result());
    });
    watcher->setFuture(worker);
}

void FileSearch::stop() {
    if (m_stop) m_stop->store(true);
    m_stop.reset();
    m_running = false;
    ++m_generation;
}

}  // namespace velto

#include "ui/search/FileSearch.h"

#include "core/files/MountTable.h"
#include "core/search/SearchScorer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_set>

namespace velto {

namespace FileWalk {

namespace {

QByteArray canonical(const QByteArray& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved)) return {};
    return QByteArray(resolved);
}

struct HashBytes {
    std::size_t operator()(const QByteArray& bytes) const { return qHash(bytes); }
};

}  // namespace

std::vector<QByteArray> mountPointsUnder(const QByteArray& root, QByteArrayView mountInfo) {
    QByteArray prefix = root;
    if (!prefix.endsWith('/')) prefix.append('/');
    std::vector<QByteArray> points;
    for (QByteArray& point : MountTable::points(mountInfo))
        if (point.size() > prefix.size() && point.startsWith(prefix)) points.push_back(std::move(point));
    return points;
}

QThreadPool* pool() {
    // Never deleted: a pool's destructor waits for its threads, and a walk may never come back.
    static QThreadPool* const walks = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("FileWalk"));
        made->setMaxThreadCount(4);
        return made;
    }();
    return walks;
}

QStringList newestMatching(const QString& root, const QString& term, const Limits& limits,
                           const std::atomic_bool* stop) {
    const bool turkic = SearchScorer::turkicLocale();
    const QString needle = SearchScorer::fold(term, turkic).text;
    if (needle.isEmpty()) return {};
    const QByteArray shownRoot = QFile::encodeName(root);
    struct stat rootStat {};
    if (::stat(shownRoot.constData(), &rootStat) != 0) return {};
    // The table names mounts by their real place; the walk goes on naming paths as `root` does.
    const QByteArray realRoot = canonical(shownRoot);
    if (realRoot.isEmpty()) return {};
    std::unordered_set<QByteArray, HashBytes> mounts;
    for (QByteArray& point : mountPointsUnder(realRoot, MountTable::read()))
        mounts.insert(point.mid(realRoot.size() + (realRoot.endsWith('/') ? 0 : 1)));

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
    const auto join = [](const QByteArray& folder, const char* name) {
        return folder.isEmpty() ? QByteArray(name) : folder + '/' + name;
    };
    const QByteArray base = shownRoot.endsWith('/') ? shownRoot : shownRoot + '/';
    std::vector<QByteArray> folders{QByteArray()};  // relative to the root
    qint64 seen = 0;
    bool ended = false;
    while (!folders.empty() && !ended) {
        const QByteArray folder = std::move(folders.back());
        folders.pop_back();
        const int fd = ::open((folder.isEmpty() ? shownRoot : base + folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        DIR* listing = ::fdopendir(fd);
        if (!listing) {
            ::close(fd);
            continue;
        }
        while (const dirent* entry = ::readdir(listing)) {
            if ((stop && stop->load()) || ++seen > limits.entries || deadline.hasExpired()) {
                ended = true;
                break;
            }
            // Hidden entries, "." and ".." included.
            if (entry->d_name[0] == '.') continue;
            const QByteArray relative = join(folder, entry->d_name);
            // Another file system mounted here: looking at it at all may block for good.
            if (mounts.count(relative)) continue;
            unsigned char type = entry->d_type;
            const QString name = QFile::decodeName(entry->d_name);
            const bool matches = SearchScorer::fold(name, turkic).text.contains(needle);
            struct stat st {};
            bool known = false;
            if (type == DT_UNKNOWN || type == DT_DIR || matches) {
                if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                known = true;
                type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_LNK) continue;
            if (matches && known)
                hits.push_back({qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                                QFile::decodeName(base + relative)});
            if (hits.size() > 4 * std::size_t(limits.keep) + 256) trim();
            // A mount made after the table was read still shows as another device.
            if (type == DT_DIR && st.st_dev == rootStat.st_dev) folders.push_back(relative);
        }
        ::closedir(listing);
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

FileSearch::FileSearch(QString root, std::shared_ptr<FileIndex> index, QObject* parent)
    : QObject(parent), m_root(std::move(root)), m_index(std::move(index)) {}

FileSearch::~FileSearch() {
    // The walk in flight is told to stop and left to end on its own: it holds what it reads.
    stop();
}

void FileSearch::start(const QString& term) {
    stop();
    m_running = true;
    m_waiting = term;
    if (!m_walking) launch();
}

void FileSearch::launch() {
    const QString term = *std::exchange(m_waiting, std::nullopt);
    m_walking = true;
    auto flag = std::make_shared<std::atomic_bool>(false);
    m_stop = flag;
    QFuture<QStringList> worker =
        QtConcurrent::run(FileWalk::pool(), [root = m_root, term, limits = m_limits, flag, index = m_index] {
            if (index) {
                const QString folded = SearchScorer::fold(term, SearchScorer::turkicLocale()).text;
                if (auto indexed = index->newestMatching(root, folded, limits.keep, limits.seconds, flag.get()))
                    return *indexed;
            }
            return FileWalk::newestMatching(root, term, limits, flag.get());
        });
    // A watcher owned by this object, not a continuation bound to it: a continuation posts to its
    // object from the pool thread, which deadlocked or crashed when the object or the application
    // was already going; the watcher goes with us and then tells nobody.
    auto* watcher = new QFutureWatcher<QStringList>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_walking = false;
        // A newer term stopped this walk: its turn now.
        if (m_waiting) {
            launch();
            return;
        }
        if (!m_running) return;
        m_running = false;
        Q_EMIT found(watcher->result());
    });
    watcher->setFuture(worker);
}

void FileSearch::stop() {
    if (m_stop) m_stop->store(true);
    m_stop.reset();
    m_waiting.reset();
    m_running = false;
}

}  // namespace velto

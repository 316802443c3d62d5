#include "core/files/ShelfStore.h"

#include "core/files/FileLooks.h"
#include "core/files/FileNaming.h"
#include "core/files/JobCenter.h"
#include "core/files/OutputFile.h"
#include "core/logging/Log.h"
#include "core/persistence/FileTree.h"
#include "core/support/Clock.h"
#include "core/support/Graphemes.h"
#include "core/support/Trimming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

const QString kDSStore = QStringLiteral(".DS_Store");
constexpr int kTextNameLength = 80;
constexpr qint64 kSecondsPerDay = 86'400;

QString label() { return QString::fromLatin1(ShelfStore::kLabel); }

// The path with "." and ".." steps and doubled slashes resolved, as written (links not followed).
QString standardized(const QString& path) { return QDir::cleanPath(path); }

QString lastComponent(const QString& path) { return QFileInfo(standardized(path)).fileName(); }
QString parentOf(const QString& path) { return QFileInfo(standardized(path)).path(); }
QString join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Whether the path lies somewhere inside the folder (not the folder itself), both as written.
bool isInside(const QString& path, const QString& folder) {
    return standardized(path).startsWith(standardized(folder) + QLatin1Char('/'));
}

// Anything at the path, a dangling link included: the shelf's own files are moved as they are.
bool somethingAt(const QString& path) { return FileNaming::exists(path); }

// Folders the user sees get the usual permissions (the umask's), unlike the data folders.
std::expected<void, FileError> makeUserFolder(const QString& path) {
    errno = 0;
    if (QDir().mkpath(path)) return {};
    return std::unexpected(FileError::fromErrno(errno ? errno : EIO, path));
}

bool isFolder(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names in a folder, hidden ones included; none when it cannot be listed.
std::optional<QStringList> listing(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto names = filetree::names(fd);
    ::close(fd);
    if (!names) return std::nullopt;
    QStringList out;
    for (const auto& name : *names) out << QFile::decodeName(name.c_str());
    return out;
}

// Removes a folder that holds nothing but ".DS_Store" entries. Never removes anything else: a
// file that lands meanwhile makes the final rmdir fail and stays.
void removeIfOnlyDSStore(const QString& folder) {
    const auto names = listing(folder);
    if (!names) return;
    if (!std::all_of(names->begin(), names->end(), [](const QString& n) { return n == kDSStore; })) return;
    if (!names->isEmpty()) ::unlink(QFile::encodeName(join(folder, kDSStore)).constData());
    ::rmdir(QFile::encodeName(folder).constData());
}

bool isLineBreak(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Spaces, tabs and the other space characters; line breaks stay.
QString textName(const QString& text) {
    // The first piece between line breaks that is not empty; a "\r\n" counts as one break.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i].unicode())) continue;
        if (i > start) return firstGraphemes(text.mid(start, i - start), kTextNameLength);
        start = i + 1;
    }
    return firstGraphemes(text, kTextNameLength);
}

// Which of two entries for one path the shelf keeps: the one that owns the file.
int ownership(ShelfItem::Storage storage) {
    switch (storage) {
    case ShelfItem::Storage::moved: return 0;
    case ShelfItem::Storage::copy: return 1;
    case ShelfItem::Storage::reference: return 2;
    }
    return 3;
}

// Moves a file into `folder` (made when missing) under a free name by `naming`. In a job it is
// item `index` of `count`: it reports its progress and stops at the cancel request, before it
// starts or inside a copy across file systems.
std::expected<QString, FileError> moveOne(const QString& path, const QString& folder, FileNaming::NameRule naming,
                                          JobProgress* progress = nullptr, qsizetype index = 0, qsizetype count = 1) {
    if (progress) {
        progress->update(double(index) / double(count), lastComponent(path));
        if (progress->isCancelled()) return std::unexpected(FileError::fromErrno(ECANCELED, path));
    }
    if (auto made = makeUserFolder(folder); !made) return std::unexpected(made.error());
    OutputFile::Options options = OutputFile::forJob(progress, index, count, path);
    options.naming = std::move(naming);
    return OutputFile::moveToFreeName(path, join(folder, lastComponent(path)), options);
}

QString returnFolderFor(const std::optional<QString>& originalFolder) {
    // A file where the folder was cannot take the file back: Downloads does.
    if (originalFolder && QFileInfo(*originalFolder).isDir()) return *originalFolder;
    return ShelfStore::downloadsFolder();
}

// Takes a moved file back to its folder; a file that is gone already counts as back.
std::expected<QString, FileError> moveBack(const QString& path, const std::optional<QString>& originalFolder,
                                           JobProgress* progress = nullptr, qsizetype index = 0, qsizetype count = 1) {
    if (!somethingAt(path)) return path;
    // The file keeps its whole name: "a 2.png" comes back as "a 2 2.png" beside a taken one.
    return moveOne(path, returnFolderFor(originalFolder), FileNaming::numberedFromTwo, progress, index, count);
}

void logReturnFailure(const QString& path, const FileError& error) {
    Log::error(Log::storage(),
               QStringLiteral("Não foi possível devolver %1: %2").arg(lastComponent(path), error.description));
}

// A job's results for all its files: a work that ended early (it threw) leaves the rest unmoved.
ShelfStore::Moves completed(ShelfStore::Moves moves, const QStringList& paths) {
    while (moves.size() < paths.size()) moves << std::unexpected(FileError::fromErrno(EIO, paths[moves.size()]));
    return moves;
}

// How a shelf job ends: quietly (the shelf and the caller show the result), or cancelled when its
// cancel left a file where it was.
JobResult ending(const ShelfStore::Moves& moves) {
    const bool cancelled = std::any_of(moves.begin(), moves.end(), [](const auto& move) {
        return !move && move.error().code == ECANCELED;
    });
    if (cancelled) return std::unexpected(JobError::cancelled());
    JobOutcome outcome;
    outcome.quiet = true;
    // The shelf adds the files itself, each with the folder it came from.
    outcome.offerOutputs = false;
    return outcome;
}

}  // namespace

ShelfStore::ShelfStore(std::optional<QString> directory, std::optional<DataCipher> cipher,
                       std::optional<QString> notchFolder, Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_notchFolder(std::move(notchFolder)), m_trash(&ShelfStore::moveToTrash),
      m_mover([](const QStringList& paths, const QString& folder, JobProgress& progress) {
          return moveInto(paths, folder, progress);
      }) {
    if (directory) {
        m_store.emplace(join(*directory, QStringLiteral("shelf.json")), std::move(cipher), clock);
        m_copiesDirectory = join(*directory, QStringLiteral("Copies"));
        auto loaded = m_store->load();
        if (loaded.kind == Store::LoadResult::Kind::loaded && loaded.value)
            m_items = QList<ShelfItem>(loaded.value->items.begin(), loaded.value->items.end());
        m_issues.setLoadIssue(loaded.issue(label()));
    }
    removeDuplicateFiles();
    connect(&FileLooks::shared(), &FileLooks::changed, this, &ShelfStore::filesLooked);
}

ShelfStore::~ShelfStore() = default;

void ShelfStore::filesLooked() {
    QHash<QString, int> looked;
    for (const ShelfItem& item : std::as_const(m_items))
        if (const ShelfItem::File* file = item.file())
            looked.insert(file->path, int(FileLooks::shared().look(file->path).kind));
    if (looked == m_looked) return;
    m_looked = std::move(looked);
    markChanged();
}

std::expected<void, QString> ShelfStore::moveToTrash(const QString& path) {
    QFile file(path);
    if (file.moveToTrash()) return {};
    return std::unexpected(file.errorString());
}

QString ShelfStore::downloadsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = join(QDir::homePath(), QStringLiteral("Downloads"));
    return folder;
}

// ---- state ---------------------------------------------------------------------------------

void ShelfStore::insertFront(ShelfItem item) {
    m_items.prepend(std::move(item));
    markChanged();
}

void ShelfStore::setItems(QList<ShelfItem> items) {
    if (items == m_items) return;
    m_items = std::move(items);
    markChanged();
}

void ShelfStore::setLastSaveError(std::optional<QString> error) {
    if (m_issues.setSaveError(std::move(error))) Q_EMIT lastSaveErrorChanged();
}

void ShelfStore::setLastReturnFailure(std::optional<int> count) {
    if (count == m_lastReturnFailure) return;
    m_lastReturnFailure = count;
    Q_EMIT lastReturnFailureChanged();
}

void ShelfStore::dismissIssues() {
    if (m_issues.dismissLoadIssue()) Q_EMIT loadIssueChanged();
    setLastSaveError(std::nullopt);
    setLastReturnFailure(std::nullopt);
}

void ShelfStore::save() {
    if (!m_store) {
        setLastSaveError(std::nullopt);
        return;
    }
    Snapshot snapshot{std::vector<ShelfItem>(m_items.begin(), m_items.end())};
    auto saved = m_store->save(snapshot);
    if (saved) {
        setLastSaveError(std::nullopt);
        return;
    }
    Log::error(Log::storage(), QStringLiteral("Falha ao salvar a prateleira: %1").arg(saved.error().description()));
    setLastSaveError(Store::saveIssue(saved.error(), label(), m_issues.loadIssue()));
}

// ---- adding --------------------------------------------------------------------------------

void ShelfStore::addReferences(const QStringList& paths, const std::optional<QString>& group) {
    for (const QString& location : paths) {
        const QString path = standardized(location);
        const bool known = std::any_of(m_items.begin(), m_items.end(), [&](const ShelfItem& item) {
            return item.isFile(ShelfItem::Storage::reference) && item.file()->path == path;
        });
        if (known) continue;
        // No bookmark: this desktop has no way to find a moved file again.
        insertFront(ShelfItem(ShelfItem::File{path, std::nullopt, ShelfItem::Storage::reference},
                              QFileInfo(location).fileName(), group, m_clock.now()));
    }
    save();
}

void ShelfStore::addCopy(const QString& path, const QString& originalName, const std::optional<QString>& group) {
    insertFront(ShelfItem(ShelfItem::File{path, std::nullopt, ShelfItem::Storage::copy}, originalName, group,
                          m_clock.now()));
    save();
}

void ShelfStore::addLink(const QUrl& url, const std::optional<QString>& group) {
    const QString host = url.host(QUrl::FullyEncoded);
    const QString name = host.isEmpty() ? url.toString(QUrl::FullyEncoded) : host;
    insertFront(ShelfItem(ShelfItem::Link{url}, name, group, m_clock.now()));
    save();
}

void ShelfStore::addText(const QString& text, const std::optional<QString>& group) {
    insertFront(ShelfItem(ShelfItem::Text{text}, textName(text), group, m_clock.now()));
    save();
}

// ---- queries and edits ---------------------------------------------------------------------

QList<ShelfItem> ShelfStore::items(const QString& query, const std::optional<QString>& group) const {
    const QString q = trimmedSpaces(query);
    QList<ShelfItem> pinned, others;
    for (const ShelfItem& item : m_items) {
        if (group && item.group != group) continue;
        const bool matches = q.isEmpty() || item.name.contains(q, Qt::CaseInsensitive) ||
                             item.group.value_or(QString()).contains(q, Qt::CaseInsensitive);
        if (!matches) continue;
        (item.isPinned ? pinned : others) << item;
    }
    return pinned + others;
}

QStringList ShelfStore::groups() const {
    QStringList out;
    for (const ShelfItem& item : m_items)
        if (item.group && !out.contains(*item.group)) out << *item.group;
    std::sort(out.begin(), out.end());
    return out;
}

void ShelfStore::togglePin(const QUuid& id) {
    for (ShelfItem& item : m_items) {
        if (item.id != id) continue;
        item.isPinned = !item.isPinned;
        markChanged();
        save();
        return;
    }
}

void ShelfStore::setGroup(const std::optional<QString>& group, const QSet<QUuid>& ids) {
    std::optional<QString> value;
    if (group && !trimmedSpaces(*group).isEmpty()) value = trimmedSpaces(*group);
    bool changed = false;
    for (ShelfItem& item : m_items) {
        if (!ids.contains(item.id)) continue;
        item.group = value;
        changed = true;
    }
    if (changed) markChanged();
    save();
}

// ---- removal -------------------------------------------------------------------------------

void ShelfStore::remove(const QSet<QUuid>& chosen) {
    // An entry on its way back leaves when its job ends; one the migration is moving stays.
    const QSet<QUuid> ids = QSet<QUuid>(chosen).subtract(m_returning).subtract(m_migrating);
    QSet<QUuid> failed;
    for (const ShelfItem& item : std::as_const(m_items)) {
        if (!ids.contains(item.id)) continue;
        deleteManagedCopy(item);
        if (!returnMovedFile(item)) failed.insert(item.id);
    }
    const qsizetype before = m_items.size();
    m_items.removeIf([&](const ShelfItem& item) { return ids.contains(item.id) && !failed.contains(item.id); });
    if (m_items.size() != before) markChanged();
    if (!failed.isEmpty()) setLastReturnFailure(static_cast<int>(failed.size()));
    save();
}

void ShelfStore::remove(const QSet<QUuid>& ids, JobCenter& jobs) {
    QSet<QUuid> atOnce;
    QList<QUuid> back;
    QStringList paths;
    QList<std::optional<QString>> folders;
    for (const ShelfItem& item : std::as_const(m_items)) {
        if (!ids.contains(item.id) || m_returning.contains(item.id) || m_migrating.contains(item.id)) continue;
        if (!item.isFile(ShelfItem::Storage::moved)) {
            atOnce.insert(item.id);
            continue;
        }
        back << item.id;
        paths << item.file()->path;
        folders << item.originalFolder;
    }
    if (!atOnce.isEmpty() || back.isEmpty()) remove(atOnce);
    if (back.isEmpty()) return;

    for (const QUuid& id : back) m_returning.insert(id);
    auto returns = std::make_shared<Moves>();
    jobs.run(
        QString::fromUtf8(kTakingOff), QStringLiteral("arrow.uturn.backward"), QString::fromLatin1(kSource),
        [paths, folders, returns](JobProgress& progress) -> JobResult {
            for (qsizetype i = 0; i < paths.size(); ++i)
                returns->append(moveBack(paths[i], folders[i], &progress, i, paths.size()));
            return ending(*returns);
        },
        [self = QPointer<ShelfStore>(this), back, paths, returns](const JobResult&) {
            if (self) self->finishReturns(back, completed(*returns, paths));
        });
}

void ShelfStore::finishReturns(const QList<QUuid>& ids, const Moves& returns) {
    QSet<QUuid> gone;
    int failed = 0;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        m_returning.remove(ids[i]);
        const auto item = std::find_if(m_items.cbegin(), m_items.cend(), [&](const ShelfItem& e) { return e.id == ids[i]; });
        // Forgotten meanwhile: its file left the notch.
        if (item == m_items.cend()) continue;
        if (returns[i]) {
            removeEmptyCopyFolder(*item);
            gone.insert(ids[i]);
        } else if (returns[i].error().code != ECANCELED) {
            logReturnFailure(item->file()->path, returns[i].error());
            ++failed;
        }
    }
    if (!gone.isEmpty()) {
        m_items.removeIf([&](const ShelfItem& item) { return gone.contains(item.id); });
        markChanged();
    }
    if (failed > 0) setLastReturnFailure(failed);
    save();
}

int ShelfStore::removeDuplicateFiles() {
    // The entry kept for each path: the one that owns the file, else the first.
    QHash<QString, qsizetype> keeper;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ShelfItem::File* file = m_items[i].file();
        if (!file) continue;
        const QString path = standardized(file->path);
        auto it = keeper.find(path);
        if (it == keeper.end()) keeper.insert(path, i);
        else if (ownership(file->storage) < ownership(m_items[*it].file()->storage)) *it = i;
    }
    QList<ShelfItem> kept;
    kept.reserve(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ShelfItem::File* file = m_items[i].file();
        if (!file || keeper.value(standardized(file->path)) == i) kept << m_items[i];
    }
    const int dropped = static_cast<int>(m_items.size() - kept.size());
    if (dropped == 0) return 0;
    m_items = std::move(kept);
    markChanged();
    save();
    return dropped;
}

void ShelfStore::forgetMissingFiles() {
    QList<ShelfItem> missing;
    for (const ShelfItem& item : std::as_const(m_items))
        if ((item.isFile(ShelfItem::Storage::copy) || item.isFile(ShelfItem::Storage::moved)) &&
            !m_migrating.contains(item.id) && !somethingAt(item.file()->path))
            missing << item;
    if (missing.isEmpty()) return;
    QSet<QUuid> ids;
    for (const ShelfItem& item : missing) {
        removeEmptyCopyFolder(item);
        ids.insert(item.id);
    }
    m_items.removeIf([&](const ShelfItem& item) { return ids.contains(item.id); });
    markChanged();
    save();
}

int ShelfStore::autoClean(int days, const QDateTime& now) {
    if (days < 1) return 0;
    const QDateTime cutOff = now.addSecs(-qint64(days) * kSecondsPerDay);
    QSet<QUuid> old;
    for (const ShelfItem& item : std::as_const(m_items))
        if (!item.isPinned && !item.isFile(ShelfItem::Storage::moved) && item.added < cutOff) old.insert(item.id);
    if (old.isEmpty()) return 0;
    remove(old);
    return static_cast<int>(old.size());
}

std::optional<QString> ShelfStore::resolve(const ShelfItem& item) const {
    const ShelfItem::File* file = item.file();
    if (!file || FileLooks::shared().look(file->path).gone()) return std::nullopt;
    return file->path;
}

bool ShelfStore::isUnanswered(const ShelfItem& item) const {
    const ShelfItem::File* file = item.file();
    return file && FileLooks::shared().look(file->path).unanswered();
}

// ---- the notch folder ----------------------------------------------------------------------

std::optional<QString> ShelfStore::mesaDirectory() const {
    if (m_notchFolder) return m_notchFolder;
    if (m_copiesDirectory) return join(*m_copiesDirectory, QStringLiteral("Mesa"));
    return std::nullopt;
}

std::optional<QString> ShelfStore::newCopyFolder() const {
    if (!m_copiesDirectory) return std::nullopt;
    return join(*m_copiesDirectory, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

bool ShelfStore::isInNotch(const QString& path) const {
    for (const auto& root : {mesaDirectory(), m_copiesDirectory})
        if (root && isInside(path, *root)) return true;
    return false;
}

QString ShelfStore::returnFolder(const ShelfItem& item) const {
    if (!item.originalFolder) return downloadsFolder();
    // Not answered yet, or not answering: the folder it came from is still where it goes.
    const FileLook look = FileLooks::shared().look(*item.originalFolder);
    if (look.gone() || (look.exists() && !look.isFolder())) return downloadsFolder();
    return *item.originalFolder;
}

void ShelfStore::insertMoved(const QString& source, const QString& target, const std::optional<QString>& group) {
    ShelfItem item(ShelfItem::File{target, std::nullopt, ShelfItem::Storage::moved}, lastComponent(source), group,
                   m_clock.now());
    item.originalFolder = parentOf(source);
    insertFront(std::move(item));
}

std::expected<QString, FileError> ShelfStore::moveIn(const QString& path, const std::optional<QString>& group) {
    const auto mesa = mesaDirectory();
    if (!mesa) return std::unexpected(FileError::fromErrno(ENOENT, path));
    auto target = moveOne(path, *mesa, FileNaming::uniqueURL);
    if (!target) return target;
    insertMoved(path, *target, group);
    save();
    return target;
}

ShelfStore::Moves ShelfStore::moveInto(const QStringList& paths, const QString& folder, JobProgress& progress,
                                       const MoveDone& each) {
    Moves moves;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        moves << moveOne(paths[i], folder, FileNaming::uniqueURL, &progress, i, paths.size());
        if (each) each(i, moves.back());
    }
    return moves;
}

void ShelfStore::moveIn(const QStringList& paths, JobCenter& jobs, MovesDone done) {
    const auto mesa = mesaDirectory();
    if (!mesa || paths.isEmpty()) {
        Moves refused;
        for (const QString& path : paths) refused << std::unexpected(FileError::fromErrno(ENOENT, path));
        if (done) done(refused);
        return;
    }
    auto moves = std::make_shared<Moves>();
    jobs.run(
        QString::fromUtf8(kMovingIn), QStringLiteral("tray.and.arrow.down"), QString::fromLatin1(kSource),
        [paths, folder = *mesa, moves, mover = m_mover](JobProgress& progress) -> JobResult {
            *moves = mover(paths, folder, progress);
            return ending(*moves);
        },
        [self = QPointer<ShelfStore>(this), paths, moves, done = std::move(done)](const JobResult&) {
            const Moves all = completed(*moves, paths);
            if (self) {
                bool added = false;
                for (qsizetype i = 0; i < paths.size(); ++i) {
                    if (!all[i]) continue;
                    self->insertMoved(paths[i], *all[i], std::nullopt);
                    added = true;
                }
                if (added) self->save();
            }
            if (done) done(all);
        });
}

std::expected<QString, FileError> ShelfStore::copyIn(const QString& path) {
    const auto mesa = mesaDirectory();
    if (!mesa) return std::unexpected(FileError::fromErrno(ENOENT, path));
    if (auto made = makeUserFolder(*mesa); !made) return std::unexpected(made.error());
    auto target = OutputFile::copyToFreeName(path, join(*mesa, lastComponent(path)));
    if (!target) return target;
    addCopy(*target, lastComponent(path));
    return target;
}

void ShelfStore::adoptOutputs(const QStringList& paths) {
    bool added = false;
    for (const QString& location : paths) {
        const QString path = standardized(location);
        if (!isInNotch(path) || !somethingAt(path)) continue;
        const bool known = std::any_of(m_items.begin(), m_items.end(), [&](const ShelfItem& item) {
            return item.file() && standardized(item.file()->path) == path;
        });
        if (known) continue;
        insertFront(ShelfItem(ShelfItem::File{path, std::nullopt, ShelfItem::Storage::moved}, lastComponent(location),
                              std::nullopt, m_clock.now()));
        added = true;
    }
    if (added) save();
}

void ShelfStore::migrateIntoNotchFolder(JobCenter& jobs, MigrationDone done) {
    if (!m_notchFolder || !m_copiesDirectory) {
        if (done) done(0);
        return;
    }
    makeUserFolder(*m_notchFolder);
    // The shelf's own files first (their entries follow them), then the files no entry knows.
    QList<QUuid> ids;
    QStringList paths;
    QSet<QString> known;
    for (const ShelfItem& item : std::as_const(m_items)) {
        const ShelfItem::File* file = item.file();
        if (!file) continue;
        known.insert(standardized(file->path));
        if (file->storage == ShelfItem::Storage::reference || m_returning.contains(item.id)) continue;
        if (!isInside(file->path, *m_copiesDirectory) || !somethingAt(file->path)) continue;
        ids << item.id;
        paths << file->path;
    }
    const auto area = listing(*m_copiesDirectory);
    if (paths.isEmpty() && (!area || area->isEmpty())) {
        if (done) done(0);
        return;
    }

    for (const QUuid& id : ids) m_migrating.insert(id);
    struct Result {
        Moves files;
        QStringList strayPaths;
        Moves strays;
    };
    auto result = std::make_shared<Result>();
    jobs.run(
        QString::fromUtf8(kMovingIn), QStringLiteral("tray.and.arrow.down"), QString::fromLatin1(kSource),
        [paths, known, copies = standardized(*m_copiesDirectory), notch = *m_notchFolder,
         result](JobProgress& progress) -> JobResult {
            QStringList folders;
            for (const QString& name : listing(copies).value_or(QStringList())) {
                const QString folder = join(copies, name);
                if (!isFolder(folder)) continue;
                folders << folder;
                for (const QString& inner : listing(folder).value_or(QStringList())) {
                    const QString path = join(folder, inner);
                    if (inner != kDSStore && !known.contains(path)) result->strayPaths << path;
                }
            }
            const qsizetype count = paths.size() + result->strayPaths.size();
            for (qsizetype i = 0; i < paths.size(); ++i)
                result->files << moveOne(paths[i], notch, FileNaming::uniqueURL, &progress, i, count);
            for (qsizetype i = 0; i < result->strayPaths.size(); ++i)
                result->strays << moveOne(result->strayPaths[i], notch, FileNaming::uniqueURL, &progress,
                                          paths.size() + i, count);
            for (const QString& folder : folders) removeIfOnlyDSStore(folder);
            return ending(result->files + result->strays);
        },
        [self = QPointer<ShelfStore>(this), ids, paths, result, done = std::move(done)](const JobResult&) {
            const int moved =
                self ? self->finishMigration(ids, completed(result->files, paths), result->strayPaths,
                                             completed(result->strays, result->strayPaths))
                     : 0;
            if (done) done(moved);
        });
}

int ShelfStore::finishMigration(const QList<QUuid>& ids, const Moves& files, const QStringList& strayPaths,
                                const Moves& strays) {
    const auto logFailure = [](const FileError& error) {
        if (error.code == ECANCELED) return;
        Log::error(Log::storage(), QStringLiteral("Migração da Mesa: %1").arg(error.description));
    };
    int count = 0;
    bool changed = false;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        m_migrating.remove(ids[i]);
        if (!files[i]) {
            logFailure(files[i].error());
            continue;
        }
        ++count;
        const auto item = std::find_if(m_items.begin(), m_items.end(), [&](const ShelfItem& e) { return e.id == ids[i]; });
        ShelfItem::File* file = item == m_items.end() ? nullptr : std::get_if<ShelfItem::File>(&item->content);
        if (!file) {
            // Its entry left meanwhile: the file stays on the shelf rather than lost in the folder.
            insertFront(ShelfItem(ShelfItem::File{*files[i], std::nullopt, ShelfItem::Storage::moved},
                                  lastComponent(*files[i]), std::nullopt, m_clock.now()));
            continue;
        }
        *file = ShelfItem::File{*files[i], std::nullopt, file->storage};
        changed = true;
    }
    if (changed) markChanged();
    for (qsizetype i = 0; i < strayPaths.size(); ++i) {
        if (!strays[i]) {
            logFailure(strays[i].error());
            continue;
        }
        insertFront(ShelfItem(ShelfItem::File{*strays[i], std::nullopt, ShelfItem::Storage::moved},
                              lastComponent(*strays[i]), std::nullopt, m_clock.now()));
        ++count;
    }
    if (count > 0) save();
    removeDuplicateFiles();
    return count;
}

bool ShelfStore::returnMovedFile(const ShelfItem& item) {
    const ShelfItem::File* file = item.file();
    if (!item.isFile(ShelfItem::Storage::moved) || !somethingAt(file->path)) {
        removeEmptyCopyFolder(item);
        return true;
    }
    if (auto back = moveBack(file->path, item.originalFolder); !back) {
        logReturnFailure(file->path, back.error());
        return false;
    }
    removeEmptyCopyFolder(item);
    return true;
}

void ShelfStore::deleteManagedCopy(const ShelfItem& item) {
    const ShelfItem::File* file = item.file();
    if (!item.isFile(ShelfItem::Storage::copy) || !somethingAt(file->path)) return;
    // A copy leaves only through the Trash: when that fails it stays on disk.
    if (auto trashed = m_trash(file->path); !trashed) {
        Log::error(Log::storage(), QStringLiteral("Não foi possível mandar para o Lixo %1: %2")
                                       .arg(lastComponent(file->path), trashed.error()));
        return;
    }
    if (!m_copiesDirectory) return;
    const QString parent = parentOf(file->path);
    if (isInside(parent, *m_copiesDirectory)) removeIfOnlyDSStore(parent);
}

void ShelfStore::removeEmptyCopyFolder(const ShelfItem& item) {
    if (!item.isFile(ShelfItem::Storage::moved) || !m_copiesDirectory) return;
    if (!isInside(item.file()->path, *m_copiesDirectory)) return;
    const QString folder = parentOf(item.file()->path);
    if (const auto mesa = mesaDirectory(); mesa && folder == standardized(*mesa)) return;
    // rmdir removes only an empty folder, whatever lands in it meanwhile.
    ::rmdir(QFile::encodeName(folder).constData());
}

}  // namespace velto

#include "core/files/ShelfStore.h"

#include "core/files/FileNaming.h"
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

}  // namespace

ShelfStore::ShelfStore(std::optional<QString> directory, std::optional<DataCipher> cipher,
                       std::optional<QString> notchFolder, Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_notchFolder(std::move(notchFolder)), m_trash(&ShelfStore::moveToTrash) {
    if (directory) {
        m_store.emplace(join(*directory, QStringLiteral("shelf.json")), std::move(cipher), clock);
        m_copiesDirectory = join(*directory, QStringLiteral("Copies"));
        auto loaded = m_store->load();
        if (loaded.kind == Store::LoadResult::Kind::loaded && loaded.value)
            m_items = QList<ShelfItem>(loaded.value->items.begin(), loaded.value->items.end());
        m_loadIssue = loaded.issue(label());
    }
    removeDuplicateFiles();
}

ShelfStore::~ShelfStore() = default;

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
    Q_EMIT itemsChanged();
}

void ShelfStore::setItems(QList<ShelfItem> items) {
    if (items == m_items) return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}

void ShelfStore::setLastSaveError(std::optional<QString> error) {
    if (error == m_lastSaveError) return;
    m_lastSaveError = std::move(error);
    Q_EMIT lastSaveErrorChanged();
}

void ShelfStore::setLastReturnFailure(std::optional<int> count) {
    if (count == m_lastReturnFailure) return;
    m_lastReturnFailure = count;
    Q_EMIT lastReturnFailureChanged();
}

void ShelfStore::dismissIssues() {
    if (m_loadIssue) {
        m_loadIssue.reset();
        Q_EMIT loadIssueChanged();
    }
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
    setLastSaveError(Store::saveIssue(saved.error(), label(), m_loadIssue));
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
        Q_EMIT itemsChanged();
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
    if (changed) Q_EMIT itemsChanged();
    save();
}

// ---- removal -------------------------------------------------------------------------------

void ShelfStore::remove(const QSet<QUuid>& ids) {
    QSet<QUuid> failed;
    for (const ShelfItem& item : std::as_const(m_items)) {
        if (!ids.contains(item.id)) continue;
        deleteManagedCopy(item);
        if (!returnMovedFile(item)) failed.insert(item.id);
    }
    const qsizetype before = m_items.size();
    m_items.removeIf([&](const ShelfItem& item) { return ids.contains(item.id) && !failed.contains(item.id); });
    if (m_items.size() != before) Q_EMIT itemsChanged();
    if (!failed.isEmpty()) setLastReturnFailure(static_cast<int>(failed.size()));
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
    Q_EMIT itemsChanged();
    save();
    return dropped;
}

void ShelfStore::forgetMissingFiles() {
    QList<ShelfItem> missing;
    for (const ShelfItem& item : std::as_const(m_items))
        if ((item.isFile(ShelfItem::Storage::copy) || item.isFile(ShelfItem::Storage::moved)) &&
            !somethingAt(item.file()->path))
            missing << item;
    if (missing.isEmpty()) return;
    QSet<QUuid> ids;
    for (const ShelfItem& item : missing) {
        removeEmptyCopyFolder(item);
        ids.insert(item.id);
    }
    m_items.removeIf([&](const ShelfItem& item) { return ids.contains(item.id); });
    Q_EMIT itemsChanged();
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
    if (!file) return std::nullopt;
    if (QFileInfo::exists(file->path)) return file->path;
    return std::nullopt;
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
    // A file where the folder was cannot take the file back: Downloads does.
    if (item.originalFolder && QFileInfo(*item.originalFolder).isDir()) return *item.originalFolder;
    return downloadsFolder();
}

std::expected<QString, FileError> ShelfStore::moveIn(const QString& path, const std::optional<QString>& group) {
    const auto mesa = mesaDirectory();
    if (!mesa) return std::unexpected(FileError::fromErrno(ENOENT, path));
    if (auto made = makeUserFolder(*mesa); !made) return std::unexpected(made.error());
    auto target = OutputFile::moveToFreeName(path, join(*mesa, lastComponent(path)));
    if (!target) return target;
    ShelfItem item(ShelfItem::File{*target, std::nullopt, ShelfItem::Storage::moved}, lastComponent(path), group,
                   m_clock.now());
    item.originalFolder = parentOf(path);
    insertFront(std::move(item));
    save();
    return target;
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

int ShelfStore::migrateIntoNotchFolder() {
    if (!m_notchFolder || !m_copiesDirectory) return 0;
    makeUserFolder(*m_notchFolder);
    int count = 0;
    const auto logFailure = [](const FileError& error) {
        Log::error(Log::storage(), QStringLiteral("Migração da Mesa: %1").arg(error.description));
    };

    // The shelf's own files first: their entries follow them.
    bool changed = false;
    for (ShelfItem& item : m_items) {
        ShelfItem::File* file = std::get_if<ShelfItem::File>(&item.content);
        if (!file || file->storage == ShelfItem::Storage::reference) continue;
        if (!isInside(file->path, *m_copiesDirectory) || !somethingAt(file->path)) continue;
        auto target = OutputFile::moveToFreeName(file->path, join(*m_notchFolder, lastComponent(file->path)));
        if (!target) {
            logFailure(target.error());
            continue;
        }
        *file = ShelfItem::File{*target, std::nullopt, file->storage};
        changed = true;
        ++count;
    }
    if (changed) Q_EMIT itemsChanged();

    // Files no entry knows, left in the copies area's folders.
    if (const auto folders = listing(*m_copiesDirectory)) {
        for (const QString& name : *folders) {
            const QString folder = join(*m_copiesDirectory, name);
            if (!isFolder(folder)) continue;
            for (const QString& inner : listing(folder).value_or(QStringList())) {
                if (inner == kDSStore) continue;
                auto target = OutputFile::moveToFreeName(join(folder, inner), join(*m_notchFolder, inner));
                if (!target) {
                    logFailure(target.error());
                    continue;
                }
                insertFront(ShelfItem(ShelfItem::File{*target, std::nullopt, ShelfItem::Storage::moved},
                                      lastComponent(*target), std::nullopt, m_clock.now()));
                ++count;
            }
            removeIfOnlyDSStore(folder);
        }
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
    const QString name = lastComponent(file->path);
    const QString folder = returnFolder(item);
    auto moved = [&]() -> std::expected<QString, FileError> {
        if (auto made = makeUserFolder(folder); !made) return std::unexpected(made.error());
        // The file keeps its whole name: "a 2.png" comes back as "a 2 2.png" beside a taken one.
        OutputFile::Options options;
        options.naming = FileNaming::numberedFromTwo;
        return OutputFile::moveToFreeName(file->path, join(folder, name), options);
    }();
    if (!moved) {
        Log::error(Log::storage(),
                   QStringLiteral("Não foi possível devolver %1: %2").arg(name, moved.error().description));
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

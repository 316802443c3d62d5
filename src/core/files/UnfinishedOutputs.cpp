#include "core/files/UnfinishedOutputs.h"

#include "core/files/FileNaming.h"
#include "core/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace velto {

namespace {

const QString kJoinPrefix = QStringLiteral(".velto-join-");
const QString kExportPrefix = QStringLiteral(".velto-export-");

const QRegularExpression& hiddenName() {
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:\\.velto-join-[0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.mov|"
        "\\.velto-export-[0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.mp4)$"));
    return pattern;
}

bool isJoinName(const QString& name) { return name.startsWith(kJoinPrefix) && UnfinishedOutputs::isHiddenName(name); }

// What lies at a path, without following a link: none when nothing does (errno says why).
std::optional<struct stat> look(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

qint64 changedAt(const struct stat& st) { return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000; }

}  // namespace

UnfinishedOutputs::UnfinishedOutputs(QString url, std::optional<DataCipher> cipher, const Clock& clock)
    : m_store(std::move(url), std::move(cipher), clock) {
    auto loaded = m_store.load();
    if (loaded.value) m_paths = std::move(*loaded.value);
    if (const auto issue = loaded.issue(QStringLiteral("saídas inacabadas")))
        Log::error(Log::storage(), *issue);
}

QString UnfinishedOutputs::hiddenPath(Kind kind, const QString& folder) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return folder + QLatin1Char('/') +
           (kind == Kind::joined ? kJoinPrefix + id + QStringLiteral(".mov") : kExportPrefix + id + QStringLiteral(".mp4"));
}

bool UnfinishedOutputs::isHiddenName(const QString& fileName) { return hiddenName().match(fileName).hasMatch(); }

void UnfinishedOutputs::note(const QString& path) {
    const std::lock_guard guard(m_lock);
    if (std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end()) return;
    m_paths.push_back(path);
    save();
}

void UnfinishedOutputs::forget(const QString& path) {
    const std::lock_guard guard(m_lock);
    const auto end = std::remove(m_paths.begin(), m_paths.end(), path);
    if (end == m_paths.end()) return;
    m_paths.erase(end, m_paths.end());
    save();
}

std::vector<QString> UnfinishedOutputs::noted() const {
    const std::lock_guard guard(m_lock);
    return m_paths;
}

void UnfinishedOutputs::save() {
    if (auto saved = m_store.save(m_paths); !saved)
        Log::error(Log::storage(), QStringLiteral("Falha ao salvar as saídas inacabadas: %1").arg(saved.error().description()));
}

std::vector<QString> UnfinishedOutputs::removeLeftovers(const QDateTime& instanceStart, const QStringList& joinFolders) {
    const qint64 before = instanceStart.toMSecsSinceEpoch();
    std::vector<QString> removed;
    const auto remove = [&](const QString& path) {
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) return false;
        removed.push_back(path);
        return true;
    };

    const std::lock_guard guard(m_lock);
    std::vector<QString> kept;
    for (const QString& path : m_paths) {
        // A note that names none of our files is dropped, never acted on.
        if (!QDir::isAbsolutePath(path) || !isHiddenName(FileNaming::fileNameOf(path))) continue;
        const std::optional<struct stat> st = look(path);
        if (!st) {
            // Gone from a folder that is there: nothing left. A folder not there now (a disk not
            // mounted) may come back with the file.
            if (errno != ENOENT || !QFileInfo(FileNaming::folderOf(path)).isDir()) kept.push_back(path);
            continue;
        }
        // A link or anything else than a file is not what we wrote: left alone, and forgotten.
        if (!S_ISREG(st->st_mode)) continue;
        // Changed since this run began: not a leftover.
        if (changedAt(*st) >= before || !remove(path)) kept.push_back(path);
    }
    for (const QString& folder : joinFolders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({kJoinPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
            if (!isJoinName(name)) continue;
            const QString path = dir.filePath(name);
            const std::optional<struct stat> st = look(path);
            if (st && S_ISREG(st->st_mode) && changedAt(*st) < before) remove(path);
        }
    }
    if (kept != m_paths) {
        m_paths = std::move(kept);
        save();
    }
    for (const QString& path : removed)
        Log::info(Log::storage(), QStringLiteral("Saída inacabada removida: %1").arg(FileNaming::fileNameOf(path)));
    return removed;
}

}  // namespace velto

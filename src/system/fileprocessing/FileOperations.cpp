#include "system/fileprocessing/FileOperations.h"

#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace velto::FileOperations {

namespace {

QString join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::optional<struct stat> statusOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

OperationError systemError(const FileError& error) { return OperationError::fileSystem(error); }

struct Tracked {
    QString original;
    QString current;
};

// Brings every renamed item back, last first, without replacing anything; returns the items that
// stayed under another name.
QList<Tracked> rollBack(const QList<Tracked>& items, const BatchFault& fault) {
    QList<Tracked> stuck;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const Tracked& item = items[i];
        if (item.current == item.original) continue;
        if (fault && fault(3, i) != 0) {
            stuck.prepend(item);
            continue;
        }
        if (!OutputFile::moveToFreeName(item.current, item.original)) stuck.prepend(item);
    }
    return stuck;
}

OperationError batchFailure(const FileError& error, const QList<Tracked>& items, const BatchFault& fault) {
    const QList<Tracked> stuck = rollBack(items, fault);
    if (stuck.isEmpty()) return systemError(error);
    QString text = error.description;
    for (const Tracked& item : stuck)
        text += QStringLiteral("\nNão foi possível devolver o nome de “%1”: ele ficou como “%2”.")
                    .arg(FileNaming::fileNameOf(item.original), FileNaming::fileNameOf(item.current));
    return OperationError::fileSystem(FileError{text, error.code, {}});
}

}  // namespace

QString OperationError::description() const {
    switch (m_kind) {
    case Kind::invalidName: return QStringLiteral("“") + m_text + QStringLiteral("” não é um nome válido.");
    case Kind::nameTaken: return QStringLiteral("Já existe um item chamado “") + m_text + QStringLiteral("” nesta pasta.");
    case Kind::fileSystem: return m_text;
    case Kind::cancelled: return QStringLiteral("Cancelado.");
    }
    return m_text;
}

JobError OperationError::jobError() const {
    return m_kind == Kind::cancelled ? JobError::cancelled() : JobError::failed(description());
}

std::expected<QString, OperationError> rename(const QString& path, const QString& newName) {
    if (!FileNaming::isValid(newName)) return std::unexpected(OperationError::invalidName(newName));
    const QString target = join(FileNaming::folderOf(path), newName);
    if (target == path) return path;

    const auto source = statusOf(path);
    if (!source) return std::unexpected(systemError(FileError::fromErrno(errno, path)));
    if (const auto existing = statusOf(target)) {
        // Only the item itself may answer at the new name (a change of letter case on a
        // case-insensitive file system); there a plain rename changes the case.
        if (existing->st_dev != source->st_dev || existing->st_ino != source->st_ino)
            return std::unexpected(OperationError::nameTaken(newName));
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
            return std::unexpected(systemError(FileError::fromErrno(errno, path)));
        // Two links to one file on a case-sensitive system: rename(2) leaves both, nothing moved.
        const QStringList listed = QDir(FileNaming::folderOf(path))
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (listed.contains(FileNaming::fileNameOf(path), Qt::CaseSensitive))
            return std::unexpected(OperationError::nameTaken(newName));
        return target;
    }
    if (auto moved = OutputFile::moveTo(path, target); !moved) {
        if (moved.error().code == EEXIST) return std::unexpected(OperationError::nameTaken(newName));
        return std::unexpected(systemError(moved.error()));
    }
    return target;
}

std::expected<QStringList, OperationError> batchRename(const QStringList& paths, const QString& pattern,
                                                       std::int64_t start, JobProgress& progress, const QDateTime& date,
                                                       const BatchFault& fault) {
    const QStringList names = FileNaming::batchNames(paths, pattern, start, date);
    for (const QString& name : names)
        if (!FileNaming::isValid(name)) return std::unexpected(OperationError::invalidName(name));

    QList<Tracked> items;
    items.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString hidden = join(FileNaming::folderOf(paths[i]),
                                    QStringLiteral(".velto-rename-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        if (fault)
            if (const int code = fault(1, i)) return std::unexpected(batchFailure(FileError::fromErrno(code, paths[i]), items, fault));
        if (auto moved = OutputFile::moveTo(paths[i], hidden); !moved)
            return std::unexpected(batchFailure(moved.error(), items, fault));
        items.push_back({paths[i], hidden});
    }

    QStringList results;
    const qsizetype count = paths.size();
    for (qsizetype i = 0; i < count; ++i) {
        progress.update(double(i) / double(count));
        const QString target = join(FileNaming::folderOf(items[i].original), names[i]);
        if (fault)
            if (const int code = fault(2, i)) return std::unexpected(batchFailure(FileError::fromErrno(code, target), items, fault));
        auto moved = OutputFile::moveToFreeName(items[i].current, target);
        if (!moved) return std::unexpected(batchFailure(moved.error(), items, fault));
        items[i].current = *moved;
        results << *moved;
    }
    return results;
}

namespace {

OperationError failure(const FileError& error) {
    return error.code == ECANCELED ? OperationError::cancelled() : systemError(error);
}

std::expected<QStringList, OperationError> duplicateAll(const QStringList& paths, JobProgress* progress) {
    QStringList copies;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        if (progress) {
            progress->update(double(i) / double(paths.size()), FileNaming::fileNameOf(path));
            if (progress->isCancelled()) return std::unexpected(OperationError::cancelled());
        }
        auto copy = OutputFile::copyToFreeName(path, FileNaming::output(path, std::nullopt, QStringLiteral("cópia")),
                                               OutputFile::forJob(progress, i, paths.size(), path));
        if (!copy) return std::unexpected(failure(copy.error()));
        copies << *copy;
    }
    return copies;
}

std::expected<QStringList, OperationError> moveAll(const QStringList& paths, const QString& folder,
                                                   JobProgress* progress) {
    QStringList moved;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        if (progress) {
            progress->update(double(i) / double(paths.size()), FileNaming::fileNameOf(path));
            if (progress->isCancelled()) return std::unexpected(OperationError::cancelled());
        }
        auto target = OutputFile::moveToFreeName(path, join(folder, FileNaming::fileNameOf(path)),
                                                 OutputFile::forJob(progress, i, paths.size(), path));
        if (!target) return std::unexpected(failure(target.error()));
        moved << *target;
    }
    return moved;
}

}  // namespace

std::expected<QStringList, OperationError> duplicate(const QStringList& paths) { return duplicateAll(paths, nullptr); }

std::expected<QStringList, OperationError> duplicate(const QStringList& paths, JobProgress& progress) {
    return duplicateAll(paths, &progress);
}

std::expected<QStringList, OperationError> move(const QStringList& paths, const QString& folder) {
    return moveAll(paths, folder, nullptr);
}

std::expected<QStringList, OperationError> move(const QStringList& paths, const QString& folder,
                                                JobProgress& progress) {
    return moveAll(paths, folder, &progress);
}

std::expected<QStringList, OperationError> organizeByExtension(const QStringList& paths, JobProgress& progress) {
    QSet<QString> used;
    const qsizetype count = paths.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (progress.isCancelled()) return std::unexpected(OperationError::cancelled());
        progress.update(double(i) / double(count));
        const QString& path = paths[i];
        if (const auto st = statusOf(path); st && S_ISDIR(st->st_mode)) continue;

        const QString extension = FileNaming::extensionOf(path);
        const QString folder = join(FileNaming::folderOf(path),
                                    extension.isEmpty() ? QStringLiteral("Sem extensão") : extension.toUpper());
        // An existing folder of that name is used as it is.
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            const int error = errno;
            struct stat st {};
            if (error != EEXIST || ::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                return std::unexpected(systemError(FileError::fromErrno(error == EEXIST ? ENOTDIR : error, folder)));
        }
        if (auto moved = move({path}, folder); !moved) return std::unexpected(moved.error());
        used.insert(folder);
    }
    QStringList folders(used.begin(), used.end());
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace velto::FileOperations

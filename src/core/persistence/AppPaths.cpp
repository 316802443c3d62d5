#include "core/persistence/AppPaths.h"

#include "core/persistence/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace velto {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool moveNoReplace(const QString& from, const QString& to) {
    return ::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0;
}

// The runtime folder counts only when it is a real folder (not a link) that this user owns.
std::optional<QString> runtimeFolder() {
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir)) return std::nullopt;
    struct stat st {};
    if (::lstat(native(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    return QDir::cleanPath(dir);
}

// A temporary folder that another user owns, or that is a link, would let someone else read
// or redirect our temporary files. A link at its place is removed (the link only, never its
// target) and a fresh folder made; a folder of another user or any other item is refused.
std::expected<void, FileError> makePrivateFolder(const QString& path) {
    if (auto parent = AtomicFile::makeFolder(QFileInfo(path).absolutePath()); !parent) return parent;
    const QByteArray name = native(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(FileError::fromErrno(errno, path));
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            struct stat st {};
            if (attempt == 0 && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
                if (::unlink(name.constData()) != 0) return std::unexpected(FileError::fromErrno(errno, path));
                continue;
            }
            return std::unexpected(FileError::fromErrno(error, path));
        }
        // Checked on the opened folder itself, so nothing can be swapped in between.
        struct stat st {};
        std::optional<FileError> failure;
        if (::fstat(fd, &st) != 0)
            failure = FileError::fromErrno(errno, path);
        else if (st.st_uid != ::geteuid())
            failure = FileError{path + QStringLiteral(": owned by another user"), EPERM, {}};
        else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
            failure = FileError::fromErrno(errno, path);
        ::close(fd);
        if (failure) return std::unexpected(*failure);
        return {};
    }
    return std::unexpected(FileError::fromErrno(EEXIST, path));
}

}  // namespace

AppPaths AppPaths::standard(const QString& appName, const std::optional<QString>& legacyName) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString support = data + QLatin1Char('/') + appName;
    const QString caches = cache + QLatin1Char('/') + appName;
    if (legacyName && !legacyName->isEmpty()) {
        migrate(data + QLatin1Char('/') + *legacyName, support);
        migrate(cache + QLatin1Char('/') + *legacyName, caches);
    }
    // Never migrated: its content is thrown away at each start.
    const auto runtime = runtimeFolder();
    const QString temporary = runtime ? *runtime + QLatin1Char('/') + appName : caches + QStringLiteral("/tmp");
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty() || !QDir::isAbsolutePath(stateHome)) stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    return AppPaths(support, caches, temporary, QDir::cleanPath(stateHome) + QLatin1Char('/') + appName);
}

void AppPaths::migrate(const QString& from, const QString& to) { migrate(from, to, &moveNoReplace); }

void AppPaths::migrate(const QString& from, const QString& to, MoveFolder move) {
    struct stat st {};
    // Anything at the new name (a link counts by its target) means the move happened or was
    // never needed; the legacy folder is then left alone.
    if (::stat(native(to).constData(), &st) == 0) return;
    // Only a real folder moves: a link (as an earlier migration leaves) or a file stays.
    if (::lstat(native(from).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (move(from, to)) {
        ::symlink(native(to).constData(), native(from).constData());
    } else {
        // Work in the old folder through the new name.
        ::symlink(native(from).constData(), native(to).constData());
    }
}

namespace {
// The folder itself may be a link (a migration that could not move the old folder leaves one).
void makeTreePrivate(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    filetree::makePrivate(fd);
    ::close(fd);
}
}  // namespace

std::expected<void, FileError> AppPaths::ensureExists() const {
    if (auto made = AtomicFile::makeFolder(support); !made) return made;
    // Earlier versions made folders 0755 and files 0644: readable by every local user.
    makeTreePrivate(support);
    if (auto made = AtomicFile::makeFolder(caches); !made) return made;
    makeTreePrivate(caches);
    return makePrivateFolder(temporary);
}

std::expected<void, FileError> AppPaths::ensureState() const {
    if (state.isEmpty()) return std::unexpected(FileError{QStringLiteral("Sem pasta de estado"), ENOENT, state});
    return makePrivateFolder(state);
}

void AppPaths::purgeTemporary() const {
    const int fd = ::open(native(temporary).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    filetree::purgeInside(fd);
    ::close(fd);
}

}  // namespace velto

#include "core/persistence/AtomicFile.h"

#include "core/logging/Log.h"
#include "core/persistence/DataFileReader.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

FileError FileError::fromErrno(int code, const QString& path) {
    return {QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))), code, path};
}

std::expected<void, FileError> AtomicFile::makeFolder(const QString& path, mode_t mode) {
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    // Walk the chain ourselves so that the first failure carries its real reason.
    QByteArray prefix;
    const QList<QByteArray> parts = native.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) prefix += '/';
        prefix += parts[i];
        if (prefix.isEmpty() || prefix == "/") continue;
        struct stat st {};
        if (::stat(prefix.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return std::unexpected(FileError::fromErrno(ENOTDIR, QFile::decodeName(prefix)));
        }
        if (::mkdir(prefix.constData(), mode) != 0 && errno != EEXIST)
            return std::unexpected(FileError::fromErrno(errno, QFile::decodeName(prefix)));
    }
    return {};
}

namespace {

constexpr QByteArrayView kLeftoverMark = ".tmp-";
constexpr qsizetype kLeftoverSuffix = 6;  // mkostemp's XXXXXX

// Follows a chain of links at the final component (never the folders above it, which the
// caller named), so that the write lands on the link's target. A dangling link gives its target.
std::expected<QByteArray, int> resolveLinks(QByteArray path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT) return path;
            return std::unexpected(errno);
        }
        if (!S_ISLNK(st.st_mode)) return path;
        QByteArray target(std::max<qsizetype>(st.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0) return std::unexpected(errno);
        if (n >= target.size()) return std::unexpected(ENAMETOOLONG);
        target.truncate(n);
        if (target.startsWith('/')) {
            path = target;
        } else {
            const qsizetype slash = path.lastIndexOf('/');
            path = (slash < 0 ? QByteArray() : path.left(slash + 1)) + target;
        }
    }
    return std::unexpected(ELOOP);
}

bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(size, qsizetype(1) << 30)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The rename itself must reach the disk, or a power cut could bring the old name back.
void syncFolder(const QByteArray& file) {
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool AtomicFile::isLeftover(QByteArrayView name) {
    if (!name.startsWith('.') || name.size() < 2 + kLeftoverMark.size() + kLeftoverSuffix) return false;
    const qsizetype mark = name.size() - kLeftoverSuffix - kLeftoverMark.size();
    return name.sliced(mark, kLeftoverMark.size()) == kLeftoverMark;
}

namespace {
// The hidden siblings being written now, so that a forced end can remove them. A slot is free (0),
// being filled (1) or holds a path (2); a write that finds no free slot just goes unlisted.
struct UnfinishedWrite {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
UnfinishedWrite g_unfinished[32];

int listUnfinished(const QByteArray& temporary) {
    if (temporary.size() >= PATH_MAX) return -1;
    for (int i = 0; i < int(std::size(g_unfinished)); ++i) {
        int idle = 0;
        if (!g_unfinished[i].state.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) continue;
        std::memcpy(g_unfinished[i].path, temporary.constData(), size_t(temporary.size()) + 1);
        g_unfinished[i].state.store(2, std::memory_order_release);
        return i;
    }
    return -1;
}

void unlistUnfinished(int slot) {
    if (slot >= 0) g_unfinished[slot].state.store(0, std::memory_order_release);
}
}  // namespace

void AtomicFile::removeUnfinishedWrites() noexcept {
    for (UnfinishedWrite& w : g_unfinished)
        if (w.state.load(std::memory_order_acquire) == 2) ::unlink(w.path);
}

std::expected<void, FileError> AtomicFile::write(const QByteArray& bytes, const QString& path, Access access) {
    if (auto made = makeFolder(QFileInfo(path).absolutePath()); !made) return std::unexpected(made.error());
    const auto resolved = resolveLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    if (!resolved) return std::unexpected(FileError::fromErrno(resolved.error(), path));
    const QByteArray& target = *resolved;

    struct stat st {};
    if (::lstat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A folder, a pipe, a device: what the user put there is never replaced.
        const auto refused = DataFileReader::readHead(path, 0);
        const QString reason = !refused && refused.error().is<RefusedFile>()
                                   ? refused.error().description()
                                   : QStringLiteral("%1: não é um arquivo comum").arg(path);
        return std::unexpected(FileError{reason, S_ISDIR(st.st_mode) ? EISDIR : EEXIST, path});
    }

    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary = target.left(slash + 1) + '.' + target.mid(slash + 1) + kLeftoverMark.toByteArray() + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileError::fromErrno(errno, path));
    const int slot = listUnfinished(temporary);
    const mode_t mode = access == Access::privateFile ? 0600 : 0644;
    int error = 0;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes.constData(), bytes.size()) || ::fdatasync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.constData());
    unlistUnfinished(slot);
    if (error != 0) return std::unexpected(FileError::fromErrno(error, path));
    syncFolder(target);
    return {};
}

std::optional<QString> AtomicFile::quarantine(const QString& path, const QDateTime& now) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix();
    const qint64 seconds = now.toSecsSinceEpoch();
    const QString folder = info.absolutePath();
    const QByteArray from = QFile::encodeName(info.absoluteFilePath());
    int lastError = 0;
    for (int n = 1; n <= 100; ++n) {
        QString name = base + QStringLiteral(".corrupt-") + QString::number(seconds);
        if (n > 1) name += QLatin1Char('-') + QString::number(n);
        if (!ext.isEmpty()) name += QLatin1Char('.') + ext;
        const QString target = folder + QLatin1Char('/') + name;
        // No-replace rename: an earlier set-aside file of the same second is never overwritten.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                        RENAME_NOREPLACE) == 0)
            return target;
        lastError = errno;
        if (lastError != EEXIST) break;
    }
    Log::error(Log::storage(), QStringLiteral("Não foi possível isolar arquivo corrompido: %1")
                                   .arg(FileError::fromErrno(lastError, path).description));
    return std::nullopt;
}

}  // namespace velto

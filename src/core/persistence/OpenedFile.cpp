#include "core/persistence/OpenedFile.h"

#include "core/persistence/DataFileReader.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velto {

namespace {

// Reaches a file without opening it: what was reached is judged before anything is opened.
constexpr int kReachFlags = O_PATH | O_CLOEXEC;

// Kernels without openat2 (or a sandbox that hides it): each folder on the way is opened without
// following a link, and the file reached without following one; a link anywhere is refused rather
// than judged.
int reachWithoutLinks(int folder, const QByteArray& relative) {
    const QList<QByteArray> parts = relative.split('/');
    int at = ::dup(folder);
    for (qsizetype i = 0; at >= 0 && i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        if (part.isEmpty() || part == ".") continue;
        const bool last = i == parts.size() - 1;
        const int next = ::openat(at, part.constData(), (last ? kReachFlags : O_RDONLY | O_DIRECTORY | O_CLOEXEC) | O_NOFOLLOW);
        const int error = errno;
        ::close(at);
        at = next;
        errno = error;
    }
    return at;
}

// What is not a regular file is refused: a folder as EISDIR, anything else as EINVAL, told in
// the data files' words ("... não é um arquivo comum (é um pipe nomeado) e não foi aberto.").
FileError notRegular(FileKind kind, const QString& path) {
    return {RefusedFile{RefusedFile::Reason::notRegularFile, path, kind, 0, 0}.description(),
            kind == FileKind::folder ? EISDIR : EINVAL, path};
}

}  // namespace

std::optional<FileKind> OpenedFile::notRegularAt(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    return fileKindOf(st.st_mode);
}

bool OpenedFile::isSpecialAt(const QString& path) {
    const auto kind = notRegularAt(path);
    return kind && *kind != FileKind::folder;
}

std::expected<OpenedFile, FileError> OpenedFile::judge(int reached, const QString& path) {
    if (reached < 0) return std::unexpected(FileError::fromErrno(errno, path));
    struct stat st {};
    const int fd = DataFileReader::openReached(reached, st);
    if (fd >= 0) return OpenedFile(fd, qint64(st.st_size));
    if (errno != 0) return std::unexpected(FileError::fromErrno(errno, path));
    return std::unexpected(notRegular(fileKindOf(st.st_mode), path));
}

std::expected<OpenedFile, FileError> OpenedFile::open(const QString& path) {
    // Reached, not opened: whatever lies at the path when it is resolved (a link to a device swapped
    // in after any look, also at a folder on the way) is judged before it could be opened.
    return judge(::open(QFile::encodeName(path).constData(), kReachFlags), path);
}

std::expected<OpenedFile, FileError> OpenedFile::openBeneath(const QString& folder, const QString& relative) {
    const QString shown = folder + QLatin1Char('/') + relative;
    const QString clean = QDir::cleanPath(relative);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || clean == QLatin1String("..") ||
        clean.startsWith(QLatin1String("../")))
        return std::unexpected(FileError::fromErrno(EXDEV, shown));
    const int root = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return std::unexpected(FileError::fromErrno(errno, folder));
    const QByteArray name = QFile::encodeName(clean);
    open_how how{};
    how.flags = kReachFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = int(::syscall(SYS_openat2, root, name.constData(), &how, sizeof how));
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) fd = reachWithoutLinks(root, name);
    const int error = errno;
    ::close(root);
    errno = error;
    return judge(fd, shown);
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(std::exchange(other.m_size, 0)) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    if (m_fd >= 0) ::close(m_fd);
}

QString OpenedFile::path() const { return QStringLiteral("/proc/self/fd/") + QString::number(m_fd); }

std::expected<QByteArray, StorageError> OpenedFile::read(qint64 limit) const {
    return DataFileReader::read(path(), limit);
}

QByteArray OpenedFile::head(qint64 count) const {
    QByteArray bytes(qsizetype(std::clamp<qint64>(count, 0, 1 << 24)), Qt::Uninitialized);
    qsizetype got = 0;
    while (m_fd >= 0 && got < bytes.size()) {
        const ssize_t n = ::pread(m_fd, bytes.data() + got, size_t(bytes.size() - got), off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

}  // namespace velto

#include "system/fileprocessing/OpenedFile.h"

#include "core/persistence/DataFileReader.h"

#include <QDir>
#include <QFile>

#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velto {

namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Kernels without openat2 (or a sandbox that hides it): each folder on the way is opened without
// following a link, and so is the file; a link anywhere is refused rather than judged.
int openWithoutLinks(int folder, const QByteArray& relative) {
    const QList<QByteArray> parts = relative.split('/');
    int at = ::dup(folder);
    for (qsizetype i = 0; at >= 0 && i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        if (part.isEmpty() || part == ".") continue;
        const bool last = i == parts.size() - 1;
        const int next = ::openat(at, part.constData(), (last ? kReadFlags : O_RDONLY | O_DIRECTORY | O_CLOEXEC) | O_NOFOLLOW);
        const int error = errno;
        ::close(at);
        at = next;
        errno = error;
    }
    return at;
}

}  // namespace

std::expected<OpenedFile, FileError> OpenedFile::judge(int fd, const QString& path) {
    if (fd < 0) return std::unexpected(FileError::fromErrno(errno, path));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return std::unexpected(FileError::fromErrno(error, path));
    }
    return OpenedFile(fd, qint64(st.st_size));
}

std::expected<OpenedFile, FileError> OpenedFile::open(const QString& path) {
    return judge(::open(QFile::encodeName(path).constData(), kReadFlags), path);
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
    how.flags = kReadFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = int(::syscall(SYS_openat2, root, name.constData(), &how, sizeof how));
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) fd = openWithoutLinks(root, name);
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

}  // namespace velto

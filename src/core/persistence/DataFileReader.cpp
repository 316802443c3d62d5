#include "core/persistence/DataFileReader.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

// Refuses what is not a regular file, or is larger than `limit` (negative: no cap).
std::optional<RefusedFile> refusal(const struct stat& st, const QString& path, qint64 limit) {
    if (!S_ISREG(st.st_mode)) return RefusedFile{RefusedFile::Reason::notRegularFile, path, fileKindOf(st.st_mode), 0, 0};
    if (limit >= 0 && st.st_size > limit)
        return RefusedFile{RefusedFile::Reason::tooLarge, path, FileKind::other, qint64(st.st_size), limit};
    return std::nullopt;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// `limit` caps the whole file (negative: none); `want` is how much to return at most.
std::expected<QByteArray, StorageError> readChecked(const QString& path, qint64 limit, qint64 want) {
    const int reached = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (reached < 0) return std::unexpected(FileError::fromErrno(errno, path));
    struct stat st {};
    Descriptor fd(DataFileReader::openReached(reached, st));
    if (fd.get() < 0 && errno != 0) return std::unexpected(FileError::fromErrno(errno, path));
    if (auto refused = refusal(st, path, limit)) return std::unexpected(*refused);

    // Reads one byte past the cap, so that a file that grew meanwhile is caught.
    const qint64 stop = limit >= 0 ? std::min(want, limit + 1) : want;
    QByteArray data;
    data.reserve(qsizetype(std::min<qint64>(stop, st.st_size)));
    char buffer[64 * 1024];
    while (data.size() < stop) {
        const auto chunk = size_t(std::min<qint64>(qint64(sizeof buffer), stop - data.size()));
        const ssize_t n = ::read(fd.get(), buffer, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(FileError::fromErrno(errno, path));
        }
        if (n == 0) break;
        data.append(buffer, n);
    }
    if (limit >= 0 && data.size() > limit)
        return std::unexpected(RefusedFile{RefusedFile::Reason::tooLarge, path, FileKind::other, qint64(data.size()), limit});
    return data;
}

}  // namespace

std::expected<QByteArray, StorageError> DataFileReader::read(const QString& path, qint64 sizeLimit) {
    return readChecked(path, std::max<qint64>(0, sizeLimit), std::numeric_limits<qint64>::max());
}

std::expected<QByteArray, StorageError> DataFileReader::readHead(const QString& path, qint64 count) {
    return readChecked(path, -1, std::max<qint64>(0, count));
}

int DataFileReader::openReached(int reached, struct stat& st) {
    st = {};
    int fd = -1, error = 0;
    if (::fstat(reached, &st) != 0) {
        error = errno;
    } else if (S_ISLNK(st.st_mode)) {
        error = ELOOP;  // reached without following it, as asked
    } else if (S_ISREG(st.st_mode)) {
        // The descriptor's own address opens the very file it reached, whatever its path names now.
        const QByteArray own = "/proc/self/fd/" + QByteArray::number(reached);
        fd = ::open(own.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            // The file is there (reached just now): without /proc the reopen fails as if it were
            // not, and a store must never take its file for missing and write over it.
            if (error == ENOENT || error == ENOTDIR) error = EIO;
        } else if (::fstat(fd, &st) != 0) {
            error = errno;
            ::close(fd);
            fd = -1;
        }
    }
    ::close(reached);
    errno = error;
    return fd;
}

bool DataFileReader::isMissing(const StorageError& error) {
    const auto* file = error.as<FileError>();
    return file && (file->code == ENOENT || file->code == ENOTDIR);
}

}  // namespace velto

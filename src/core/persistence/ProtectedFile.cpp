#include "core/persistence/ProtectedFile.h"

#include "core/persistence/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

// Non-blocking so that a pipe or device at the path cannot hang the caller.
int openForReading(const QByteArray& native) {
    return ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Reads until end of file or `limit` bytes; any read error (EAGAIN included) fails.
std::expected<QByteArray, FileError> readFrom(int fd, const QString& path, qsizetype limit) {
    QByteArray data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(std::min<qsizetype>(limit, st.st_size));
    char buffer[64 * 1024];
    while (data.size() < limit) {
        const size_t want = static_cast<size_t>(std::min<qsizetype>(sizeof buffer, limit - data.size()));
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(FileError::fromErrno(errno, path));
        }
        if (n == 0) break;
        data.append(buffer, n);
    }
    return data;
}

std::expected<QByteArray, FileError> readWhole(const QString& path) {
    const int fd = openForReading(QFile::encodeName(path));
    if (fd < 0) return std::unexpected(FileError::fromErrno(errno, path));
    auto data = readFrom(fd, path, std::numeric_limits<qsizetype>::max());
    ::close(fd);
    return data;
}

}  // namespace

std::expected<ProtectedFile::Content, FileError> ProtectedFile::inspect(const QString& path) {
    const int fd = openForReading(QFile::encodeName(path));
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Content::nothing;
        return std::unexpected(FileError::fromErrno(errno, path));
    }
    auto head = readFrom(fd, path, DataCipher::magic.size());
    ::close(fd);
    if (!head) return std::unexpected(head.error());
    return DataCipher::isSealed(*head) ? Content::sealed : Content::plain;
}

std::expected<ProtectedFile::ReadResult, StorageError> ProtectedFile::read(const QString& path) const {
    auto data = readWhole(path);
    if (!data) return std::unexpected(data.error());
    if (!DataCipher::isSealed(*data)) return ReadResult{std::move(*data), true};
    if (!m_cipher) return std::unexpected(ProtectedFileError::locked);
    auto plain = m_cipher->open(*data);
    if (!plain) return std::unexpected(plain.error());
    return ReadResult{std::move(*plain), false};
}

std::expected<void, StorageError> ProtectedFile::write(QByteArrayView bytes, const QString& path) const {
    const auto content = inspect(path);
    if (!content) return std::unexpected(content.error());
    if (*content == Content::sealed) {
        if (!m_cipher) return std::unexpected(ProtectedFileError::locked);
        // Only sealed bytes that this cipher has just opened may be replaced; a read that fails
        // proves nothing, so it refuses like another key would.
        const auto existing = readWhole(path);
        if (!existing || !m_cipher->open(*existing)) return std::unexpected(ProtectedFileError::locked);
    }
    QByteArray out;
    if (m_cipher) {
        auto sealed = m_cipher->seal(bytes);
        if (!sealed) return std::unexpected(sealed.error());
        out = std::move(*sealed);
    } else {
        out = bytes.toByteArray();
    }
    if (auto written = AtomicFile::write(out, path); !written) return std::unexpected(written.error());
    return {};
}

}  // namespace velto

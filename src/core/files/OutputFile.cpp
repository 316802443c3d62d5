#include "core/files/OutputFile.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

// Enough for any real folder; only a folder that keeps filling as fast as we look ends the search.
constexpr int kMaxAttempts = 10000;

enum class Attempt { done, taken, failed };

// Walks the free names from `path`; a name that turned out taken is skipped even when the
// existence test still calls it free.
template <class Try>
std::expected<QString, FileError> claimFreeName(const QString& path, const FileNaming::ExistsTest& exists, Try attempt) {
    QSet<QString> taken;
    const FileNaming::ExistsTest isTaken = [&](const QString& p) { return taken.contains(p) || exists(p); };
    for (int i = 0; i < kMaxAttempts; ++i) {
        const QString candidate = FileNaming::uniqueURL(path, isTaken);
        int error = 0;
        switch (attempt(candidate, error)) {
        case Attempt::done: return candidate;
        case Attempt::taken: taken.insert(candidate); break;
        case Attempt::failed: return std::unexpected(FileError::fromErrno(error, candidate));
        }
    }
    return std::unexpected(FileError::fromErrno(EEXIST, path));
}

int createExclusive(const QByteArray& path) {
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Copies a regular file into a name created exclusively; used only across file systems.
Attempt copyExclusive(const QByteArray& from, const QByteArray& to, int& error) {
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = errno;
        return Attempt::failed;
    }
    const int out = createExclusive(to);
    if (out < 0) {
        error = errno;
        ::close(in);
        return error == EEXIST ? Attempt::taken : Attempt::failed;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            done += put;
        }
        if (error) break;
    }
    if (!error && ::fsync(out) != 0) error = errno;
    ::close(out);
    ::close(in);
    if (error) {
        // Only what we created is removed; the source stays whole.
        ::unlink(to.constData());
        return Attempt::failed;
    }
    if (::unlink(from.constData()) != 0) {
        error = errno;
        ::unlink(to.constData());
        return Attempt::failed;
    }
    return Attempt::done;
}

}  // namespace

std::expected<QString, FileError> OutputFile::create(const QString& path, const FileNaming::ExistsTest& exists) {
    return claimFreeName(path, exists, [](const QString& candidate, int& error) {
        const int fd = createExclusive(QFile::encodeName(candidate));
        if (fd >= 0) {
            ::close(fd);
            return Attempt::done;
        }
        error = errno;
        return error == EEXIST ? Attempt::taken : Attempt::failed;
    });
}

std::expected<QString, FileError> OutputFile::createFolder(const QString& path, const FileNaming::ExistsTest& exists) {
    return claimFreeName(path, exists, [](const QString& candidate, int& error) {
        if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0) return Attempt::done;
        error = errno;
        return error == EEXIST ? Attempt::taken : Attempt::failed;
    });
}

std::expected<QString, FileError> OutputFile::moveToFreeName(const QString& source, const QString& target,
                                                             const FileNaming::ExistsTest& exists) {
    const QByteArray from = QFile::encodeName(source);
    struct stat st {};
    if (::lstat(from.constData(), &st) != 0) return std::unexpected(FileError::fromErrno(errno, source));
    const bool regular = S_ISREG(st.st_mode);

    return claimFreeName(target, exists, [&](const QString& candidate, int& error) {
        const QByteArray to = QFile::encodeName(candidate);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return Attempt::done;
        error = errno;
        if (error == EEXIST) return Attempt::taken;
        if ((error == EINVAL || error == ENOSYS) && regular) {
            // A file system without no-replace renames: a hard link is just as exclusive.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return Attempt::done;
            }
            error = errno;
            if (error == EEXIST) return Attempt::taken;
        }
        if (error == EXDEV && regular) {
            error = 0;
            return copyExclusive(from, to, error);
        }
        return Attempt::failed;
    });
}

}  // namespace velto

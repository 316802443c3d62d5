#include "core/files/OutputFile.h"

#include "core/persistence/FileTree.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velto {

namespace {

// Enough for any real folder; only a folder that keeps filling as fast as we look ends the search.
constexpr int kMaxAttempts = 10000;

enum class Attempt { done, taken, failed };

// Walks the free names from `path`; a name that turned out taken is skipped even when the
// existence test still calls it free. An attempt that fails fills `error`.
template <class Try>
std::expected<QString, FileError> claimFreeName(const QString& path, const FileNaming::ExistsTest& exists, Try attempt) {
    QSet<QString> taken;
    const FileNaming::ExistsTest isTaken = [&](const QString& p) { return taken.contains(p) || exists(p); };
    for (int i = 0; i < kMaxAttempts; ++i) {
        const QString candidate = FileNaming::uniqueURL(path, isTaken);
        FileError error;
        switch (attempt(candidate, error)) {
        case Attempt::done: return candidate;
        case Attempt::taken: taken.insert(candidate); break;
        case Attempt::failed: return std::unexpected(error);
        }
    }
    return std::unexpected(FileError::fromErrno(EEXIST, path));
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&&) = delete;
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The folder holding a path, open, and the path's last component.
struct Parent {
    Fd fd;
    QByteArray name;
};

std::expected<Parent, int> openParent(const QString& path) {
    QByteArray native = QFile::encodeName(path);
    while (native.size() > 1 && native.endsWith('/')) native.chop(1);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    QByteArray name = native.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") return std::unexpected(EINVAL);
    Fd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return std::unexpected(errno);
    return Parent{std::move(fd), std::move(name)};
}

// Copies regular data from `in` to `out`; extents are shared where the file system can.
int copyData(int in, int out) {
    bool plain = false;
    std::vector<char> buffer;
    for (;;) {
        if (!plain) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n > 0) continue;
            if (n == 0) return 0;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
            plain = true;
            buffer.resize(1 << 20);
        }
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += put;
        }
    }
}

// Copies one entry of an open folder into another, links as links, never following one.
class TreeCopy {
public:
    // The entry's own status, read without following it.
    int copy(int srcDir, const char* srcName, int dstDir, const char* dstName, const struct stat& st) {
        m_top = true;
        return copyEntry(srcDir, srcName, dstDir, dstName, st);
    }

    // Whether the top of the copy was made (and so must go when the copy fails).
    bool madeTop() const { return m_madeTop; }
    // Whether the failure was in reading the source rather than in writing the copy.
    bool sourceFailed() const { return m_sourceFailed; }

private:
    mode_t keptMode(const struct stat& st) const {
        mode_t mode = st.st_mode & 07777;
        if (st.st_uid != m_self) mode &= ~mode_t(S_ISUID | S_ISGID);
        return mode;
    }

    int sourceError() {
        m_sourceFailed = true;
        return errno;
    }

    // The top is claimed by its creating call; everything below lies in a folder we just made.
    void created() {
        if (m_top) m_madeTop = true;
        m_top = false;
    }

    int copyEntry(int srcDir, const char* srcName, int dstDir, const char* dstName, const struct stat& st) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        switch (st.st_mode & S_IFMT) {
        case S_IFREG: {
            Fd in(::openat(srcDir, srcName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!in.valid()) return sourceError();
            const int out = ::openat(dstDir, dstName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (out < 0) return errno;
            created();
            int error = copyData(in.get(), out);
            if (!error && ::fchmod(out, keptMode(st)) != 0) error = errno;
            if (!error && ::futimens(out, times) != 0) error = errno;
            if (::close(out) != 0 && !error) error = errno;
            return error;
        }
        case S_IFLNK: {
            std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
            for (;;) {
                const ssize_t n = ::readlinkat(srcDir, srcName, target.data(), target.size());
                if (n < 0) return sourceError();
                if (size_t(n) < target.size()) {
                    target[size_t(n)] = '\0';
                    break;
                }
                target.resize(target.size() * 2);
            }
            if (::symlinkat(target.data(), dstDir, dstName) != 0) return errno;
            created();
            ::utimensat(dstDir, dstName, times, AT_SYMLINK_NOFOLLOW);  // not every file system keeps link times
            return 0;
        }
        case S_IFDIR: return copyFolder(srcDir, srcName, dstDir, dstName, st, times);
        case S_IFIFO:
        case S_IFSOCK:
        case S_IFCHR:
        case S_IFBLK: {
            if (::mknodat(dstDir, dstName, (st.st_mode & S_IFMT) | 0600, st.st_rdev) != 0) return errno;
            created();
            if (::fchmodat(dstDir, dstName, keptMode(st), 0) != 0) return errno;
            ::utimensat(dstDir, dstName, times, AT_SYMLINK_NOFOLLOW);
            return 0;
        }
        default: return ENOTSUP;
        }
    }

    int copyFolder(int srcDir, const char* srcName, int dstDir, const char* dstName, const struct stat& st,
                   const struct timespec times[2]) {
        Fd src(::openat(srcDir, srcName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!src.valid()) return sourceError();
        if (::mkdirat(dstDir, dstName, 0700) != 0) return errno;
        const bool top = m_top;
        created();
        Fd dst(::openat(dstDir, dstName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!dst.valid()) return errno;
        if (top) {
            struct stat made {};
            if (::fstat(dst.get(), &made) != 0) return errno;
            m_topDevice = made.st_dev;
            m_topInode = made.st_ino;
        }
        auto names = filetree::names(src.get());
        if (!names) {
            m_sourceFailed = true;
            return names.error();
        }
        for (const auto& name : *names) {
            struct stat child {};
            if (::fstatat(src.get(), name.c_str(), &child, AT_SYMLINK_NOFOLLOW) != 0) return sourceError();
            // A copy into the folder being copied would never end.
            if (child.st_dev == m_topDevice && child.st_ino == m_topInode) return EINVAL;
            if (const int error = copyEntry(src.get(), name.c_str(), dst.get(), name.c_str(), child)) return error;
        }
        // Modes and times last: the copied content would change the times, a read-only mode
        // would refuse it.
        if (::fchmod(dst.get(), keptMode(st)) != 0) return errno;
        if (::futimens(dst.get(), times) != 0) return errno;
        return 0;
    }

    const uid_t m_self = ::geteuid();
    bool m_top = true;
    bool m_madeTop = false;
    bool m_sourceFailed = false;
    dev_t m_topDevice = 0;
    ino_t m_topInode = 0;
};

struct Source {
    QString path;
    Parent parent;
    struct stat st {};
};

std::expected<Source, FileError> openSource(const QString& path) {
    auto parent = openParent(path);
    if (!parent) return std::unexpected(FileError::fromErrno(parent.error(), path));
    Source source{path, std::move(*parent), {}};
    if (::fstatat(source.parent.fd.get(), source.parent.name.constData(), &source.st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::unexpected(FileError::fromErrno(errno, path));
    return source;
}

// Copies `source` to exactly `candidate`; EEXIST at the top means the name is taken. A failed copy
// leaves nothing of itself behind.
Attempt copyOnce(const Source& source, const QString& candidate, FileError& error, bool sync) {
    auto target = openParent(candidate);
    if (!target) {
        error = FileError::fromErrno(target.error(), candidate);
        return Attempt::failed;
    }
    TreeCopy copy;
    int code = copy.copy(source.parent.fd.get(), source.parent.name.constData(), target->fd.get(),
                         target->name.constData(), source.st);
    if (code == 0 && sync && ::syncfs(target->fd.get()) != 0) code = errno;
    if (code == 0) return Attempt::done;
    if (copy.madeTop()) filetree::removeEntry(target->fd.get(), target->name.constData());
    else if (code == EEXIST) return Attempt::taken;
    error = FileError::fromErrno(code, copy.sourceFailed() ? source.path : candidate);
    return Attempt::failed;
}

// One try at moving `source` to exactly `candidate` without replacing anything there.
Attempt moveOnce(const Source& source, const QString& candidate, FileError& error) {
    const QByteArray from = QFile::encodeName(source.path);
    const QByteArray to = QFile::encodeName(candidate);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return Attempt::done;
    int code = errno;
    if (code == EEXIST) return Attempt::taken;
    const bool folder = S_ISDIR(source.st.st_mode);
    if (code == EINVAL || code == ENOSYS) {
        // A file system without no-replace renames. A hard link claims a name just as exclusively;
        // a folder may replace an empty folder, so an exclusive mkdir claims the name first (if
        // anything lands in it meanwhile, the rename fails rather than replace it).
        if (!folder) {
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return Attempt::done;
            }
            code = errno;
            if (code == EEXIST) return Attempt::taken;
        } else if (::mkdir(to.constData(), 0700) == 0) {
            if (::rename(from.constData(), to.constData()) == 0) return Attempt::done;
            code = errno;
            ::rmdir(to.constData());
        } else {
            code = errno;
            if (code == EEXIST) return Attempt::taken;
        }
    }
    if (code != EXDEV) {
        error = FileError::fromErrno(code, code == ENOENT ? source.path : candidate);
        return Attempt::failed;
    }

    // Another file system: a complete, flushed copy first, then the source goes.
    const Attempt copied = copyOnce(source, candidate, error, true);
    if (copied != Attempt::done) return copied;
    const int dirFd = source.parent.fd.get();
    const char* name = source.parent.name.constData();
    if (!folder) {
        if (::unlinkat(dirFd, name, 0) == 0) return Attempt::done;
        // The source stays whole, so the copy goes and nothing is doubled.
        error = FileError::fromErrno(errno, source.path);
        filetree::remove(candidate);
        return Attempt::failed;
    }
    if (const int failure = filetree::removeEntry(dirFd, name); failure != 0 && failure != ENOENT) {
        error = FileError::fromErrno(failure, source.path);
        return Attempt::failed;
    }
    return Attempt::done;
}

}  // namespace

std::expected<QString, FileError> OutputFile::create(const QString& path, const FileNaming::ExistsTest& exists) {
    return claimFreeName(path, exists, [](const QString& candidate, FileError& error) {
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return Attempt::done;
        }
        if (errno == EEXIST) return Attempt::taken;
        error = FileError::fromErrno(errno, candidate);
        return Attempt::failed;
    });
}

std::expected<QString, FileError> OutputFile::makeFolder(const QString& path, const FileNaming::ExistsTest& exists) {
    return claimFreeName(path, exists, [](const QString& candidate, FileError& error) {
        if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0) return Attempt::done;
        if (errno == EEXIST) return Attempt::taken;
        error = FileError::fromErrno(errno, candidate);
        return Attempt::failed;
    });
}

std::expected<QString, FileError> OutputFile::moveToFreeName(const QString& source, const QString& target,
                                                             const FileNaming::ExistsTest& exists) {
    auto from = openSource(source);
    if (!from) return std::unexpected(from.error());
    return claimFreeName(target, exists,
                         [&](const QString& candidate, FileError& error) { return moveOnce(*from, candidate, error); });
}

std::expected<void, FileError> OutputFile::moveTo(const QString& source, const QString& target) {
    auto from = openSource(source);
    if (!from) return std::unexpected(from.error());
    FileError error;
    switch (moveOnce(*from, target, error)) {
    case Attempt::done: return {};
    case Attempt::taken: return std::unexpected(FileError::fromErrno(EEXIST, target));
    case Attempt::failed: break;
    }
    return std::unexpected(error);
}

std::expected<QString, FileError> OutputFile::copyToFreeName(const QString& source, const QString& target,
                                                             const FileNaming::ExistsTest& exists) {
    auto from = openSource(source);
    if (!from) return std::unexpected(from.error());
    return claimFreeName(target, exists, [&](const QString& candidate, FileError& error) {
        return copyOnce(*from, candidate, error, false);
    });
}

}  // namespace velto

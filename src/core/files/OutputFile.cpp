#include "core/files/OutputFile.h"

#include "core/files/JobProgress.h"
#include "core/persistence/FileTree.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velto {

namespace {

// Enough for any real folder; only a folder that keeps filling as fast as we look ends the search.
constexpr int kMaxAttempts = 10000;

// `otherFileSystem`: a rename that would have to cross file systems (EXDEV).
enum class Attempt { done, taken, failed, otherFileSystem };

using Options = OutputFile::Options;

Options withExists(const FileNaming::ExistsTest& exists) {
    Options options;
    options.exists = exists;
    return options;
}

// Walks the free names from `path` by the options' rule; a name that turned out taken is skipped
// even when the existence test still calls it free. An attempt that fails fills `error`.
template <class Try>
std::expected<QString, FileError> claimFreeName(const QString& path, const Options& options, Try attempt) {
    QSet<QString> taken;
    const FileNaming::ExistsTest isTaken = [&](const QString& p) { return taken.contains(p) || options.exists(p); };
    for (int i = 0; i < kMaxAttempts; ++i) {
        const QString candidate = options.naming(path, isTaken);
        FileError error;
        switch (attempt(candidate, error)) {
        case Attempt::done: return candidate;
        case Attempt::taken: taken.insert(candidate); break;
        case Attempt::failed:
        case Attempt::otherFileSystem: return std::unexpected(error);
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

// Copies regular data from `in` to `out`: extents shared where the file system can
// (copy_file_range), else copied inside the kernel (sendfile), else read and written. With
// `writeBack`, each piece is handed to the disk as soon as it is written and the piece before it
// is waited for, so the flush at the end has little left to do and the dirty pages stay few.
int copyData(int in, int out, const std::function<int(qint64)>* fault, bool writeBack) {
    enum class Way { share, kernel, plain } way = Way::share;
    std::vector<char> buffer;
    qint64 written = 0;
    qint64 handedOver = 0;  // the end of the pieces already handed to the disk
    // A test's fault sees the data in pieces it can fail between.
    const bool injected = fault && *fault;
    const size_t piece = injected ? size_t(1) << 20 : writeBack ? size_t(1) << 23 : size_t(1) << 30;
    const auto wrote = [&](ssize_t n) {
        written += n;
        if (!writeBack || written - handedOver < qint64(piece)) return;
        if (handedOver > 0)
            ::sync_file_range(out, 0, handedOver,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ::sync_file_range(out, handedOver, written - handedOver, SYNC_FILE_RANGE_WRITE);
        handedOver = written;
    };
    const auto fallsBack = [](int error) {
        return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
    };
    for (;;) {
        if (injected)
            if (const int error = (*fault)(written)) return error;
        if (way != Way::plain) {
            const ssize_t n = way == Way::share ? ::copy_file_range(in, nullptr, out, nullptr, piece, 0)
                                                : ::sendfile(out, in, nullptr, piece);
            if (n > 0) {
                wrote(n);
                continue;
            }
            if (n == 0) return 0;
            if (errno == EINTR) continue;
            if (!fallsBack(errno)) return errno;
            way = way == Way::share ? Way::kernel : Way::plain;
            if (way == Way::plain) buffer.resize(std::min(piece, size_t(1) << 23));
            continue;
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
        wrote(got);
    }
}

// Copies one entry of an open folder into another, links as links, never following one.
class TreeCopy {
public:
    // `durable`: every regular file is flushed to disk before it is closed.
    explicit TreeCopy(const std::function<int(qint64)>* fault = nullptr, bool durable = false)
        : m_fault(fault), m_durable(durable) {}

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
            int error = copyData(in.get(), out, m_fault, m_durable);
            if (!error && ::fchmod(out, keptMode(st)) != 0) error = errno;
            if (!error && ::futimens(out, times) != 0) error = errno;
            if (!error && m_durable && ::fdatasync(out) != 0) error = errno;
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

    const std::function<int(qint64)>* m_fault;
    const bool m_durable;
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
Attempt copyOnce(const Source& source, const QString& candidate, const Options& options, FileError& error) {
    auto target = openParent(candidate);
    if (!target) {
        error = FileError::fromErrno(target.error(), candidate);
        return Attempt::failed;
    }
    TreeCopy copy(&options.copyFault);
    const int code = copy.copy(source.parent.fd.get(), source.parent.name.constData(), target->fd.get(),
                               target->name.constData(), source.st);
    if (code == 0) return Attempt::done;
    if (copy.madeTop()) filetree::removeEntry(target->fd.get(), target->name.constData());
    else if (code == EEXIST) return Attempt::taken;
    error = FileError::fromErrno(code, copy.sourceFailed() ? source.path : candidate);
    return Attempt::failed;
}

// One try at renaming `from` to exactly `candidate` without replacing anything there.
Attempt renameOnce(const QString& fromPath, bool folder, const QString& candidate, FileError& error) {
    const QByteArray from = QFile::encodeName(fromPath);
    const QByteArray to = QFile::encodeName(candidate);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return Attempt::done;
    int code = errno;
    if (code == EEXIST) return Attempt::taken;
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
    if (code == EXDEV) return Attempt::otherFileSystem;
    error = FileError::fromErrno(code, code == ENOENT ? fromPath : candidate);
    return Attempt::failed;
}

// Moves `source` across file systems into the folder of `target`: a whole copy under a hidden
// name, flushed, then put at a name that `claim` finds free (by renaming the hidden copy), and only
// then the source goes. Returns where the copy was put.
template <class Claim>
std::expected<QString, FileError> moveAcross(const Source& source, const QString& target, const Options& options,
                                             Claim claim) {
    auto folder = openParent(target);
    if (!folder) return std::unexpected(FileError::fromErrno(folder.error(), target));
    const QByteArray hiddenName =
        ".velto-move-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    const QString hidden = FileNaming::folderOf(target) + QLatin1Char('/') + QString::fromLatin1(hiddenName);
    const int dirFd = folder->fd.get();
    const bool isFolder = S_ISDIR(source.st.st_mode);

    // Each file of a single-file move is flushed as it is written; a folder's many files are
    // flushed together at the end.
    TreeCopy copy(&options.copyFault, !isFolder);
    int code = copy.copy(source.parent.fd.get(), source.parent.name.constData(), dirFd, hiddenName.constData(),
                         source.st);
    if (code == 0 && isFolder && ::syncfs(dirFd) != 0) code = errno;
    if (code != 0) {
        if (copy.madeTop()) filetree::removeEntry(dirFd, hiddenName.constData());
        return std::unexpected(FileError::fromErrno(code, copy.sourceFailed() ? source.path : target));
    }

    auto placed = claim(hidden, isFolder);
    if (!placed) {
        filetree::removeEntry(dirFd, hiddenName.constData());
        return placed;
    }
    // The new name reaches the disk before the source goes.
    ::fsync(dirFd);

    const int sourceDir = source.parent.fd.get();
    const char* name = source.parent.name.constData();
    if (!isFolder) {
        if (::unlinkat(sourceDir, name, 0) == 0) return placed;
        // The source stays whole, so the copy goes and nothing is doubled.
        const FileError failed = FileError::fromErrno(errno, source.path);
        filetree::remove(*placed);
        return std::unexpected(failed);
    }
    if (const int failure = filetree::removeEntry(sourceDir, name); failure != 0 && failure != ENOENT)
        return std::unexpected(FileError::fromErrno(failure, source.path));
    return placed;
}

}  // namespace

Options OutputFile::forJob(JobProgress* progress, qsizetype index, qsizetype count, const QString& path) {
    Options options;
    if (!progress) return options;
    const QFileInfo info(path);
    // A folder or a link has no one size to measure its copy against.
    const qint64 size = info.isFile() && !info.isSymLink() ? info.size() : 0;
    const QString name = FileNaming::fileNameOf(path);
    options.copyFault = [progress, index, count, size, name](qint64 written) {
        if (progress->isCancelled()) return ECANCELED;
        const double within = size > 0 ? std::min(1.0, double(written) / double(size)) : 0.0;
        progress->update((double(index) + within) / double(count), name);
        return 0;
    };
    return options;
}

std::expected<QString, FileError> OutputFile::create(const QString& path, const FileNaming::ExistsTest& exists) {
    return claimFreeName(path, withExists(exists), [](const QString& candidate, FileError& error) {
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
    return claimFreeName(path, withExists(exists), [](const QString& candidate, FileError& error) {
        if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0) return Attempt::done;
        if (errno == EEXIST) return Attempt::taken;
        error = FileError::fromErrno(errno, candidate);
        return Attempt::failed;
    });
}

std::expected<QString, FileError> OutputFile::moveToFreeName(const QString& source, const QString& target,
                                                             const FileNaming::ExistsTest& exists) {
    return moveToFreeName(source, target, withExists(exists));
}

std::expected<QString, FileError> OutputFile::moveToFreeName(const QString& source, const QString& target,
                                                             const Options& options) {
    auto from = openSource(source);
    if (!from) return std::unexpected(from.error());
    const bool folder = S_ISDIR(from->st.st_mode);
    bool across = false;
    auto moved = claimFreeName(target, options, [&](const QString& candidate, FileError& error) {
        const Attempt attempt = renameOnce(source, folder, candidate, error);
        across = attempt == Attempt::otherFileSystem;
        return attempt;
    });
    if (!across) return moved;
    return moveAcross(*from, target, options, [&](const QString& hidden, bool isFolder) {
        return claimFreeName(target, options, [&](const QString& candidate, FileError& error) {
            return renameOnce(hidden, isFolder, candidate, error);
        });
    });
}

std::expected<void, FileError> OutputFile::moveTo(const QString& source, const QString& target) {
    auto from = openSource(source);
    if (!from) return std::unexpected(from.error());
    const auto once = [&](const QString& from, bool folder) -> std::expected<QString, FileError> {
        FileError error;
        switch (renameOnce(from, folder, target, error)) {
        case Attempt::done: return target;
        case Attempt::taken: return std::unexpected(FileError::fromErrno(EEXIST, target));
        case Attempt::otherFileSystem: return std::unexpected(FileError::fromErrno(EXDEV, target));
        case Attempt::failed: break;
        }
        return std::unexpected(error);
    };
    auto moved = once(source, S_ISDIR(from->st.st_mode));
    if (!moved && moved.error().code == EXDEV) moved = moveAcross(*from, target, Options{}, once);
    if (!moved) return std::unexpected(moved.error());
    return {};
}

std::expected<QString, FileError> OutputFile::copyToFreeName(const QString& source, const QString& target,
                                                             const FileNaming::ExistsTest& exists) {
    return copyToFreeName(source, target, withExists(exists));
}

std::expected<QString, FileError> OutputFile::copyToFreeName(const QString& source, const QString& target,
                                                             const Options& options) {
    auto from = openSource(source);
    if (!from) return std::unexpected(from.error());
    return claimFreeName(target, options, [&](const QString& candidate, FileError& error) {
        return copyOnce(*from, candidate, options, error);
    });
}

}  // namespace velto

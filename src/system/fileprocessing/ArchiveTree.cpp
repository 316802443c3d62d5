#include "system/fileprocessing/ArchiveTree.h"

#include "core/files/FileNaming.h"
#include "core/persistence/FileTree.h"
#include "system/fileprocessing/ArchiveNames.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velto::ArchiveTree {

namespace {

// Links followed in one chain before it counts as a loop (the kernel's own limit).
constexpr int kMaxLinkDepth = 40;

int openFolder(int at, const char* name) { return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

struct Entry {
    QByteArray name;
    unsigned char type = DT_UNKNOWN;
};

// The entries of the folder open at `fd`, each with its type (looked up where readdir tells none).
std::expected<std::vector<Entry>, int> readFolder(int fd) {
    auto listed = filetree::entries(fd);
    if (!listed) return std::unexpected(listed.error());
    std::vector<Entry> entries;
    entries.reserve(listed->size());
    for (const filetree::Entry& found : *listed) {
        Entry entry{QByteArray::fromStdString(found.name), found.type};
        if (entry.type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(fd, found.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::unexpected(errno);
            entry.type = IFTODT(st.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

FileError errorAt(int code, const Components& path) { return FileError::fromErrno(code, QFile::decodeName(joined(path))); }

Components with(Components path, const QByteArray& name) {
    path.push_back(name);
    return path;
}

// Handles the entries of one folder (it may rename or remove them) and names the folders to enter.
using FolderHandler = std::function<std::expected<std::vector<QByteArray>, FileError>(
    int fd, const Components& path, std::vector<Entry>& entries)>;

// Depth first, one open folder at a time: going back up reopens "..", which must be the folder
// the walk came from (nothing else writes in these trees, but a swapped folder stops the walk).
std::expected<void, FileError> walk(int rootFd, const FolderHandler& onFolder) {
    struct Frame {
        std::vector<QByteArray> folders;
        size_t next = 0;
        dev_t device = 0;
        ino_t inode = 0;
    };
    Folder fd(::dup(rootFd));
    if (!fd.valid()) return std::unexpected(errorAt(errno, {}));
    Components path;
    std::vector<Frame> stack;
    const auto enter = [&]() -> std::expected<void, FileError> {
        struct stat self {};
        if (::fstat(fd.fd(), &self) != 0) return std::unexpected(errorAt(errno, path));
        auto entries = readFolder(fd.fd());
        if (!entries) return std::unexpected(errorAt(entries.error(), path));
        auto folders = onFolder(fd.fd(), path, *entries);
        if (!folders) return std::unexpected(folders.error());
        stack.push_back({std::move(*folders), 0, self.st_dev, self.st_ino});
        return {};
    };
    if (auto entered = enter(); !entered) return entered;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.folders.size()) {
            const QByteArray name = top.folders[top.next++];
            const int child = openFolder(fd.fd(), name.constData());
            if (child < 0) return std::unexpected(errorAt(errno, with(path, name)));
            fd = Folder(child);
            path.push_back(name);
            if (auto entered = enter(); !entered) return entered;
            continue;
        }
        stack.pop_back();
        if (stack.empty()) break;
        path.pop_back();
        const int parent = ::openat(fd.fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) return std::unexpected(errorAt(errno, path));
        fd = Folder(parent);
        struct stat st {};
        if (::fstat(fd.fd(), &st) != 0) return std::unexpected(errorAt(errno, path));
        if (st.st_dev != stack.back().device || st.st_ino != stack.back().inode)
            return std::unexpected(errorAt(ESTALE, path));
    }
    return {};
}

std::optional<QByteArray> readLinkAt(int fd, const char* name) {
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlinkat(fd, name, target.data(), size_t(target.size()));
        if (n < 0) return std::nullopt;
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

bool existsAt(int fd, const QByteArray& name) {
    struct stat st {};
    return ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Renames `name` in the folder open at `fd` to its displayable form, or the next free name after
// it (FileNaming's numbering); returns the new name.
std::expected<QByteArray, int> renameDisplayable(int fd, const QByteArray& name) {
    const QString wanted = QStringLiteral("/") + QString::fromUtf8(ArchiveNames::displayable(name.toStdString()));
    const auto taken = [fd](const QString& candidate) { return existsAt(fd, candidate.mid(1).toUtf8()); };
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray free = FileNaming::uniqueURL(wanted, taken).mid(1).toUtf8();
        if (::renameat2(fd, name.constData(), fd, free.constData(), RENAME_NOREPLACE) == 0) return free;
        if (errno != EEXIST) return std::unexpected(errno);
    }
    return std::unexpected(EEXIST);
}

// Replaces the link `name` in the folder open at `fd` with one pointing at `target`.
int relink(int fd, const QByteArray& name, const QByteArray& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = ".velto-link-" + QByteArray::number(attempt);
        if (::symlinkat(target.constData(), fd, temporary.constData()) != 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        if (::renameat(fd, temporary.constData(), fd, name.constData()) == 0) return 0;
        const int error = errno;
        ::unlinkat(fd, temporary.constData(), 0);
        return error;
    }
    return EEXIST;
}

// Follows a link's target through the tree as the kernel would, by descriptor: `at` is where the
// walk stands below the root, and its first `m_real` components are real folders, the last of them
// open at `m_fd`. Past a missing name or a file, components are taken as they read.
class Resolver {
public:
    explicit Resolver(int rootFd) : m_fd(::dup(rootFd)) {}

    // Stands at the folder holding `link` and follows the link; false when it leaves the root.
    bool follow(const Components& link) {
        if (!m_fd.valid() || link.isEmpty()) return false;
        for (qsizetype i = 0; i + 1 < link.size(); ++i)
            if (!enter(link[i])) return false;
        const auto target = readLinkAt(m_fd.fd(), link.last().constData());
        return target && follow(*target, 0);
    }

private:
    bool enter(const QByteArray& name) {
        const int child = openFolder(m_fd.fd(), name.constData());
        if (child < 0) return false;
        m_fd = Folder(child);
        m_at.push_back(name);
        ++m_real;
        return true;
    }

    bool follow(const QByteArray& target, int depth) {
        if (target.startsWith('/') || depth > kMaxLinkDepth) return false;
        for (const QByteArray& part : target.split('/')) {
            if (part.isEmpty() || part == ".") continue;
            if (part == "..") {
                if (m_at.isEmpty()) return false;
                if (m_real == m_at.size()) {
                    // Every real component was opened without following links: ".." is its parent.
                    const int parent = ::openat(m_fd.fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    if (parent < 0) return false;
                    m_fd = Folder(parent);
                    --m_real;
                }
                m_at.removeLast();
                continue;
            }
            if (m_real < m_at.size()) {  // below a missing name: as it reads
                m_at.push_back(part);
                continue;
            }
            struct stat st {};
            const bool found = ::fstatat(m_fd.fd(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (found && S_ISDIR(st.st_mode)) {
                if (!enter(part)) return false;
            } else if (found && S_ISLNK(st.st_mode)) {
                const auto next = readLinkAt(m_fd.fd(), part.constData());
                if (!next || !follow(*next, depth + 1)) return false;
            } else {
                m_at.push_back(part);  // missing, or a file: nothing below it is real
            }
        }
        return true;
    }

    Folder m_fd;
    Components m_at;
    qsizetype m_real = 0;
};

}  // namespace

QByteArray joined(const Components& path) { return path.join('/'); }

Folder Folder::open(const QString& path) {
    return Folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

Folder Folder::openBelow(int at, const QByteArray& name) { return Folder(openFolder(at, name.constData())); }

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Folder::~Folder() {
    if (m_fd >= 0) ::close(m_fd);
}

std::expected<Prepared, FileError> prepare(int rootFd, bool collectPaths) {
    Prepared result;
    auto walked = walk(rootFd, [&](int fd, const Components& path, std::vector<Entry>& entries)
                                   -> std::expected<std::vector<QByteArray>, FileError> {
        std::vector<QByteArray> folders;
        for (Entry& entry : entries) {
            if (!ArchiveNames::isValidUtf8(std::string_view(entry.name.constData(), size_t(entry.name.size())))) {
                auto renamed = renameDisplayable(fd, entry.name);
                if (!renamed) return std::unexpected(errorAt(renamed.error(), with(path, entry.name)));
                entry.name = *renamed;
            }
            switch (entry.type) {
            case DT_FIFO:
            case DT_SOCK:
            case DT_CHR:
            case DT_BLK:
                // Never opened, never moved out: an extraction makes files, folders and links.
                if (::unlinkat(fd, entry.name.constData(), 0) != 0)
                    return std::unexpected(errorAt(errno, with(path, entry.name)));
                continue;
            case DT_REG: {
                struct stat st {};
                if (::fstatat(fd, entry.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                    return std::unexpected(errorAt(errno, with(path, entry.name)));
                result.allocated += std::int64_t(st.st_blocks) * 512;
                break;
            }
            case DT_LNK: {
                const auto target = readLinkAt(fd, entry.name.constData());
                if (!target) return std::unexpected(errorAt(errno, with(path, entry.name)));
                if (!ArchiveNames::isValidUtf8(target->toStdString())) {
                    const QByteArray shown = QByteArray::fromStdString(ArchiveNames::displayable(target->toStdString()));
                    if (const int error = relink(fd, entry.name, shown); error != 0)
                        return std::unexpected(errorAt(error, with(path, entry.name)));
                }
                result.links.push_back(with(path, entry.name));
                break;
            }
            case DT_DIR: folders.push_back(entry.name); break;
            default: break;
            }
            ++result.entries;
            if (collectPaths) result.paths.insert(joined(with(path, entry.name)));
        }
        return folders;
    });
    if (!walked) return std::unexpected(walked.error());
    return result;
}

bool staysInside(int rootFd, const Components& link) { return Resolver(rootFd).follow(link); }

namespace {

// The folder holding `path` below the folder open at `rootFd`; invalid when it is not there.
Folder parentOf(int rootFd, const Components& path) {
    Folder fd(::dup(rootFd));
    for (qsizetype i = 0; i + 1 < path.size() && fd.valid(); ++i) fd = Folder::openBelow(fd.fd(), path[i]);
    return fd;
}

}  // namespace

int remove(int rootFd, const Components& path) {
    if (path.isEmpty()) return EINVAL;
    const Folder parent = parentOf(rootFd, path);
    if (!parent.valid()) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    const int error = filetree::removeEntry(parent.fd(), path.last().constData());
    return error == ENOENT ? 0 : error;
}

std::expected<bool, int> removeFile(int rootFd, const Components& path) {
    if (path.isEmpty()) return std::unexpected(EINVAL);
    const Folder parent = parentOf(rootFd, path);
    if (!parent.valid()) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        return std::unexpected(errno);
    }
    if (::unlinkat(parent.fd(), path.last().constData(), 0) == 0) return true;
    if (errno == ENOENT || errno == EISDIR) return false;
    return std::unexpected(errno);
}

std::expected<void, FileError> visit(int rootFd,
                                     const std::function<bool(const Components& path, unsigned char type)>& visitor) {
    return walk(rootFd, [&](int, const Components& path, std::vector<Entry>& entries)
                            -> std::expected<std::vector<QByteArray>, FileError> {
        std::vector<QByteArray> folders;
        for (const Entry& entry : entries)
            if (visitor(with(path, entry.name), entry.type) && entry.type == DT_DIR) folders.push_back(entry.name);
        return folders;
    });
}

}  // namespace velto::ArchiveTree

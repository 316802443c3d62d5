#include "core/persistence/FileTree.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace velto::filetree {

std::expected<std::vector<Entry>, int> entries(int dirFd) {
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return std::unexpected(errno);
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        const int error = errno;
        ::close(listFd);
        return std::unexpected(error);
    }
    // The duplicate shares its read position with `dirFd`, which an earlier listing may have left
    // at the end.
    ::rewinddir(dir);
    std::vector<Entry> found;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") found.push_back({std::string(name), entry->d_type});
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return std::unexpected(error);
    return found;
}

std::expected<std::vector<std::string>, int> names(int dirFd) {
    auto listed = entries(dirFd);
    if (!listed) return std::unexpected(listed.error());
    std::vector<std::string> found;
    found.reserve(listed->size());
    for (Entry& entry : *listed) found.push_back(std::move(entry.name));
    return found;
}

int removeEntry(int dirFd, const char* name) {
    if (::unlinkat(dirFd, name, 0) == 0) return 0;
    if (errno != EISDIR && errno != EPERM) return errno;
    const int child = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) return errno;
    int failure = 0;
    if (auto entries = names(child)) {
        for (const auto& entry : *entries)
            if (const int error = removeEntry(child, entry.c_str()); error != 0 && failure == 0) failure = error;
    } else {
        failure = entries.error();
    }
    ::close(child);
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0) return 0;
    return failure != 0 ? failure : errno;
}

void purgeInside(int dirFd) {
    if (auto entries = names(dirFd))
        for (const auto& name : *entries) removeEntry(dirFd, name.c_str());
}

namespace {
// Deep enough for any tree of ours; a deeper one is left as it is rather than run out of descriptors.
constexpr int kMaxDepth = 32;

void makePrivateBelow(int dirFd, int depth) {
    struct stat self {};
    if (::fstat(dirFd, &self) == 0 && (self.st_mode & 077) != 0) ::fchmod(dirFd, self.st_mode & 0700);
    if (depth >= kMaxDepth) return;
    const auto entries = names(dirFd);
    if (!entries) return;
    for (const auto& name : *entries) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            if (AtomicFile::isLeftover(QByteArrayView(name.data(), qsizetype(name.size())))) {
                ::unlinkat(dirFd, name.c_str(), 0);
            } else if ((st.st_mode & 0177) != 0) {
                ::fchmodat(dirFd, name.c_str(), st.st_mode & 0600, AT_SYMLINK_NOFOLLOW);
            }
        } else if (S_ISDIR(st.st_mode)) {
            const int child = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) continue;
            makePrivateBelow(child, depth + 1);
            ::close(child);
        }
    }
}
}  // namespace

void makePrivate(int dirFd) { makePrivateBelow(dirFd, 0); }

std::expected<void, FileError> remove(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray parent = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    const QByteArray name = native.mid(slash + 1);
    const int parentFd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return std::unexpected(FileError::fromErrno(errno, path));
    const int error = removeEntry(parentFd, name.constData());
    ::close(parentFd);
    if (error != 0 && error != ENOENT) return std::unexpected(FileError::fromErrno(error, path));
    return {};
}

std::expected<void, FileError> clearContents(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 && errno == ENOENT) return {};
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileError::fromErrno(errno, path));
    auto entries = names(fd);
    if (!entries) {
        ::close(fd);
        return std::unexpected(FileError::fromErrno(entries.error(), path));
    }
    for (const auto& name : *entries) {
        if (const int error = removeEntry(fd, name.c_str()); error != 0) {
            ::close(fd);
            return std::unexpected(FileError::fromErrno(error, path + QLatin1Char('/') + QFile::decodeName(name.c_str())));
        }
    }
    ::close(fd);
    return {};
}

}  // namespace velto::filetree

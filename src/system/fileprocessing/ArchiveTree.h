#pragma once

#include "core/persistence/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <utility>

// Trees that archive tools wrote, or that zip creation reads, walked by descriptor: every step is
// an openat/fstatat/readlinkat relative to the folder above, never a full path, so that depth has
// no limit (a tree nested past PATH_MAX is walked like any other) and nothing is ever followed
// through a link. Names are bytes; a name that is not UTF-8 is never skipped. Only one folder of a
// walk is open at a time (going back up reopens "..", checked to be the folder it came from), so a
// deep tree costs no descriptors.
namespace velto::ArchiveTree {

// A path below a walk's root, one name per component.
using Components = QList<QByteArray>;

// An open folder (O_DIRECTORY | O_NOFOLLOW: never a link), closed with the object.
class Folder {
public:
    explicit Folder(int fd = -1) : m_fd(fd) {}
    // The folder at `path`, or the entry `name` of the folder open at `at`; invalid (errno set)
    // when that is no real folder.
    static Folder open(const QString& path);
    static Folder openBelow(int at, const QByteArray& name);
    Folder(Folder&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    int fd() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QByteArray joined(const Components& path);

// What preparing an extracted tree found.
struct Prepared {
    // The space the regular files take (as StorageInspector::size counts it).
    std::int64_t allocated = 0;
    // Every symbolic link.
    QList<Components> links;
    // Every entry ("a/b/c"), when asked for.
    QSet<QByteArray> paths;
    // The entries left in the tree (folders included).
    qsizetype entries = 0;
};

// Makes a freshly extracted tree below the folder open at `rootFd` fit to be moved out: names that
// are not UTF-8 are renamed to their displayable form (ArchiveNames, a free name when that one is
// taken) and link targets rewritten the same way, so that no name is lost to a reader that only
// takes UTF-8; FIFOs, sockets and device nodes are removed. Errors: the first file-system failure,
// its path relative to the root.
std::expected<Prepared, FileError> prepare(int rootFd, bool collectPaths);

// Whether the link at `link` (below the folder open at `rootFd`) resolves inside that folder wherever
// it is moved: its target is followed component by component through the links inside (at most
// 40), an absolute target or a ".." above the root leaves it, a missing name is taken as it reads.
bool staysInside(int rootFd, const Components& link);

// Removes the entry at `path` below the folder open at `rootFd` (a whole folder with its content);
// 0 when it is gone or was never there, else the errno.
int remove(int rootFd, const Components& path);
// Removes the file or link at `path`: true when one went, false when nothing was there or it is a
// folder (which stays), else the errno.
std::expected<bool, int> removeFile(int rootFd, const Components& path);

// Calls `visit` for every entry below the folder open at `rootFd`, with its path and its type
// (the d_type of readdir, DT_UNKNOWN filled in from fstatat), parents before their content; a
// false answer for a folder skips its content. Errors: the errno of the first failure.
std::expected<void, FileError> visit(int rootFd,
                                     const std::function<bool(const Components& path, unsigned char type)>& visitor);

}  // namespace velto::ArchiveTree

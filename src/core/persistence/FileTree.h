#pragma once

#include "core/persistence/AtomicFile.h"

#include <QString>

#include <expected>
#include <string>
#include <vector>

namespace velto::filetree {

// Removal that never follows a symbolic link: files and links are unlinked as they are, and only a
// real folder, opened with O_NOFOLLOW, is emptied and removed. A link swapped in meanwhile fails
// to open, so nothing outside the tree is ever touched.

// The names in the folder open at `dirFd` (not "." or ".."), read through a duplicate descriptor
// so that `dirFd` stays usable; the errno of a failed read.
std::expected<std::vector<std::string>, int> names(int dirFd);

// The same with each entry's type as readdir gives it (DT_REG, DT_DIR, ...; DT_UNKNOWN where the
// file system tells none).
struct Entry {
    std::string name;
    unsigned char type = 0;
};
std::expected<std::vector<Entry>, int> entries(int dirFd);

// Removes everything inside the folder open at `dirFd`, hidden items included; failures are skipped.
void purgeInside(int dirFd);

// Removes the entry `name` of the folder open at `dirFd` (a whole folder with its content);
// 0 when it is gone, else the errno of the first failure.
int removeEntry(int dirFd, const char* name);

// Makes what lies below the folder open at `dirFd`, and the folder itself, private to its owner:
// group and other access are taken from folders (at most 0700) and from regular files, whose
// execute bits go too (at most 0600); no permission is ever added. The hidden leftovers of
// interrupted atomic writes (AtomicFile::isLeftover) are removed. Links are never followed and,
// like pipes, sockets and devices, left as they are. Failures are skipped.
void makePrivate(int dirFd);

// Removes the file, link or whole folder at `path`.
std::expected<void, FileError> remove(const QString& path);

// Removes each direct entry of the folder at `path` in listed order and stops at the first that
// fails; the folder itself stays. A missing folder is no error.
std::expected<void, FileError> clearContents(const QString& path);

}  // namespace velto::filetree

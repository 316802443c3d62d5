#pragma once

#include "core/persistence/AtomicFile.h"
#include "core/persistence/StorageError.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

namespace velto {

// A file that a user handed over (a search result, a drop, a shelf entry, a tool's input), opened
// once without blocking and judged by what was opened: only a regular file is kept, so a pipe or a
// device put at the path, before or after any check, never holds the thread that reads it. What
// the path leads to is reached without being opened (O_PATH) and judged, and only a regular file is
// opened at all, through what was reached: opening a device can have effects of its own, also one
// reached through a link swapped in on the way. Readers and libraries reach that same file through
// path(), a /proc/self/fd address, whatever is put at the original path meanwhile. One thread at a
// time.
//
//   auto file = OpenedFile::open(path);
//   if (!file) return refuse(file.error());
//   QImageReader reader(file->path());              // the judged file, never a pipe swapped in
class OpenedFile {
public:
    // The file at `path` (a link to a regular file is followed). A folder is refused with EISDIR,
    // a pipe, a socket or a device with EINVAL, each with a description that names it for the user.
    static std::expected<OpenedFile, FileError> open(const QString& path);
    // The file at `relative` inside `folder`, never leaving it: no "..", no absolute name, no link
    // leading out of the folder (links that stay inside it are followed).
    static std::expected<OpenedFile, FileError> openBeneath(const QString& folder, const QString& relative);

    // What lies at `path` (a link followed) when it is no regular file: a folder, a named pipe, a
    // socket or a device (FileKind::other for anything else), as the file system tells it without
    // anything being opened. None for a regular file, and when nothing lies there.
    static std::optional<FileKind> notRegularAt(const QString& path);
    // A named pipe, a socket or a device lies at `path`: opening it may wait for a writer for
    // ever, never end, or have effects of its own.
    static bool isSpecialAt(const QString& path);

    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    // "/proc/self/fd/<n>": opening it opens the file that was judged, not what the path names now.
    QString path() const;
    qint64 size() const { return m_size; }
    // The whole file through the data files' bounded reader: at most `limit` bytes.
    std::expected<QByteArray, StorageError> read(qint64 limit) const;
    // The first `count` bytes at most (fewer when the file is shorter or cannot be read).
    QByteArray head(qint64 count) const;

private:
    OpenedFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}
    // Opens what `reached` (an O_PATH descriptor, or -1 with errno set) leads to, closing it.
    static std::expected<OpenedFile, FileError> judge(int reached, const QString& path);
    int m_fd = -1;
    qint64 m_size = 0;
};

}  // namespace velto

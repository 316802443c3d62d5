#pragma once

#include "core/persistence/AtomicFile.h"
#include "core/persistence/StorageError.h"

#include <QByteArray>
#include <QString>

#include <expected>

namespace velto {

// A file that a user handed over, opened once without blocking and judged by what was opened:
// only a regular file is kept, so a pipe or a device put at the path, before or after any check,
// never holds a worker. Readers and libraries reach that same file through path(), a
// /proc/self/fd address, whatever is put at the original path meanwhile. One thread at a time.
class OpenedFile {
public:
    // The file at `path` (a link to a regular file is followed).
    static std::expected<OpenedFile, FileError> open(const QString& path);
    // The file at `relative` inside `folder`, never leaving it: no "..", no absolute name, no link
    // leading out of the folder (links that stay inside it are followed).
    static std::expected<OpenedFile, FileError> openBeneath(const QString& folder, const QString& relative);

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

private:
    OpenedFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}
    static std::expected<OpenedFile, FileError> judge(int fd, const QString& path);
    int m_fd = -1;
    qint64 m_size = 0;
};

}  // namespace velto

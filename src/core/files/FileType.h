#pragma once

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

namespace velto {

class OpenedFile;

// A local file's type, as QMimeDatabase tells it under `mode`, found without ever waiting on the
// file: a folder, a named pipe, a socket or a device is typed by its kind ("inode/fifo", ...)
// without being opened, and a regular file's first bytes are read through OpenedFile, so that a
// pipe put at the path after the look is not opened either. As with QMimeDatabase, a name that
// tells the type alone leaves the file unread (MatchContent always reads). A file that cannot be
// opened is typed by its name (by MatchContent: as plain bytes). At most 16 KiB are read, as
// QMimeDatabase reads. Any thread.
QMimeType fileType(const QString& path, QMimeDatabase::MatchMode mode = QMimeDatabase::MatchDefault);
// The type of a file already opened, by the name it had and, when the name does not tell, its
// first bytes.
QMimeType fileType(const QString& name, const OpenedFile& file);

}  // namespace velto

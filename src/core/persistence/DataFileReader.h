#pragma once

#include "core/persistence/StorageError.h"

#include <QByteArray>
#include <QString>

#include <expected>

#include <sys/stat.h>

namespace velto {

// The one way a data file is read (settings, every JSON store, sealed files and their images, an
// imported settings file), so that no file put at a data path can hang, exhaust or fool the
// application:
//  - only a regular file is read; a link to one is followed (dotfiles are often kept that way).
//    Anything else (a folder, a named pipe, a socket, a device, a link to one of them) is refused
//    with RefusedFile without being opened (openReached), so a device with side effects on open
//    is never touched, also one swapped in on the way while the path is looked at;
//  - the open never blocks (O_NONBLOCK);
//  - at most `sizeLimit` bytes are read; a larger file, or one that grows past the cap while it is
//    read, is refused with RefusedFile (tooLarge) and none of it is kept. A store that needs more
//    passes its own cap and says why where it does.
// A missing file is a FileError with code ENOENT; other system errors (no permission, I/O) are a
// FileError too. Callers treat every refusal like an unreadable file: they leave it in place,
// never write over it, and show the issue (the description names the file).
class DataFileReader {
public:
    // 256 MB (decimal, as sizes are shown): far above any store's bounded lists.
    static constexpr qint64 defaultSizeLimit = 256'000'000;

    static std::expected<QByteArray, StorageError> read(const QString& path, qint64 sizeLimit = defaultSizeLimit);

    // The first `count` bytes at most, under the same rules but without the size cap.
    static std::expected<QByteArray, StorageError> readHead(const QString& path, qint64 count);

    // Whether the error means that nothing lies at the path.
    static bool isMissing(const StorageError& error);

    // Opens for reading, without blocking, what `reached` leads to: a descriptor opened with
    // O_PATH, which reaches a file without opening it, and which this closes. Only a regular file is
    // opened, again through /proc/self/fd, so it is the very file that was judged; a device, a pipe
    // or a socket at the path, or a link to one put on the way while the path was resolved, is
    // judged by its status alone and never opened (opening a device can have effects of its own: a
    // tape rewinds, a terminal becomes the opener's). `st` receives what was found. -1 with errno
    // set when the file cannot be opened (ELOOP for a link reached without following it), with
    // errno 0 when it is no regular file.
    static int openReached(int reached, struct stat& st);
};

}  // namespace velto

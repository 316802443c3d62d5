#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <expected>
#include <optional>
#include <sys/types.h>

namespace velto {

// A file-system failure, described as the platform reports it.
struct FileError {
    QString description;
    int code = 0;  // errno when known
    QString path;  // the file concerned, when known

    // "<path>: <the system's text for code>".
    static FileError fromErrno(int code, const QString& path);
};

// The lowest layer of every write: whole-file atomic replacement, and setting an unusable file
// aside under a ".corrupt-" name so that a store can start afresh without destroying it.
//
// Data files are private to the user: every file written here is 0600 and every folder created
// here 0700 (start-up brings older files and folders to these modes, AppPaths::ensureExists).
class AtomicFile {
public:
    enum class Access {
        privateFile,  // 0600: every data file
        userDocument  // 0644: a file the user chose to keep elsewhere (an export)
    };

    // Creates the parent folder chain, then writes the bytes to a hidden sibling
    // (".<name>.tmp-XXXXXX", mode 0600), flushes it to the disk and renames it over the target,
    // so that a reader, a crash or a kill sees either the whole old file or the whole new one.
    // A link at the path is written through (the link stays, its target is replaced), so a data
    // file kept as a link to a dotfile stays one. Anything else than a regular file at the
    // (resolved) path is refused and left alone.
    static std::expected<void, FileError> write(const QByteArray& bytes, const QString& path,
                                                Access access = Access::privateFile);

    // Whether `name` is the hidden sibling of an interrupted write, which start-up removes.
    static bool isLeftover(QByteArrayView name);

    // Removes the hidden siblings of the writes under way in this process, for a process that is
    // about to end by force (the targets keep their old content). Safe to call from any thread,
    // also while those writes run: it only reads fixed slots and unlinks.
    static void removeUnfinishedWrites() noexcept;

    // Moves the file to "<base>.corrupt-<unix seconds>.<ext>" in the same folder; when that name
    // is taken (two in one second) a counter is added: "<base>.corrupt-<seconds>-2.<ext>". Never
    // replaces an existing file. Returns the new path, or none when the move fails (logged).
    static std::optional<QString> quarantine(const QString& path, const QDateTime& now = QDateTime::currentDateTimeUtc());

    // Creates a folder with its parents, each new one `mode` (less the umask); an existing folder
    // is no error and keeps its mode. A failure names the first part that could not be had, with
    // the system's own reason for it (QDir::mkpath leaves errno to chance).
    static std::expected<void, FileError> makeFolder(const QString& path, mode_t mode = 0700);
};

}  // namespace velto

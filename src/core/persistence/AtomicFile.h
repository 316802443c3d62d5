#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <expected>
#include <optional>

namespace velto {

// A file-system failure, described as the platform reports it.
struct FileError {
    QString description;
    int code = 0;  // errno when known

    // "<path>: <the system's text for code>".
    static FileError fromErrno(int code, const QString& path);
};

// The lowest layer of every write: whole-file atomic replacement, and setting an unusable file
// aside under a ".corrupt-" name so that a store can start afresh without destroying it.
class AtomicFile {
public:
    // Creates the parent folder chain, then writes a sibling file and renames it over the target,
    // so a reader sees either the whole old file or the whole new one.
    static std::expected<void, FileError> write(const QByteArray& bytes, const QString& path);

    // Moves the file to "<base>.corrupt-<unix seconds>.<ext>" in the same folder; when that name
    // is taken (two in one second) a counter is added: "<base>.corrupt-<seconds>-2.<ext>". Never
    // replaces an existing file. Returns the new path, or none when the move fails (logged).
    static std::optional<QString> quarantine(const QString& path, const QDateTime& now = QDateTime::currentDateTimeUtc());

    // Creates a folder with its parents; an existing folder is no error.
    static std::expected<void, FileError> makeFolder(const QString& path);
};

}  // namespace velto

#pragma once

#include "core/files/JobCenter.h"
#include "core/files/JobProgress.h"
#include "core/persistence/AtomicFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <functional>

namespace velto {

// Renames, batch-renames, duplicates, moves and sorts the user's files in place. No operation ever
// replaces or removes an item that existed before it started: every target is claimed with a
// no-replace primitive (OutputFile), and a name taken meanwhile gets the next free number.
// Stateless and synchronous; any thread.
namespace FileOperations {

class OperationError {
public:
    // `fileSystem` passes the system's error on as it reports it; `cancelled` is the job's cancel.
    enum class Kind { invalidName, nameTaken, fileSystem, cancelled };

    static OperationError invalidName(QString name) { return {Kind::invalidName, std::move(name), 0}; }
    static OperationError nameTaken(QString name) { return {Kind::nameTaken, std::move(name), 0}; }
    static OperationError fileSystem(const FileError& error) { return {Kind::fileSystem, error.description, error.code}; }
    static OperationError cancelled() { return {Kind::cancelled, {}, 0}; }

    Kind kind() const { return m_kind; }
    // The name concerned, or the system's text of a file-system error.
    const QString& name() const { return m_text; }
    int code() const { return m_code; }

    // “x” não é um nome válido. / Já existe um item chamado “x” nesta pasta. / the system's text.
    QString description() const;
    JobError jobError() const;

    bool operator==(const OperationError&) const = default;

private:
    OperationError(Kind kind, QString text, int code) : m_kind(kind), m_text(std::move(text)), m_code(code) {}
    Kind m_kind;
    QString m_text;
    int m_code;
};

// Gives the item at `path` the name `newName` (with its extension) in its own folder and returns
// the new path. The same path changes nothing. A name held by another item is `nameTaken`; a
// change of letter case alone goes ahead when the target is the item itself (a case-insensitive
// file system), never over another file.
std::expected<QString, OperationError> rename(const QString& path, const QString& newName);

// Stands in for a failing file system in tests: called before each move of a batch rename with
// its phase (1: to the hidden name, 2: to the new name, 3: back during a roll-back) and the item's
// index; a non-zero errno fails that move as the system would.
using BatchFault = std::function<int(int phase, qsizetype index)>;

// Renames every item after FileNaming::batchNames(paths, pattern, start, date) and returns the new
// paths in input order. Two phases through hidden ".velto-rename-<UUID>" names let items of the
// batch swap names; a name held by an item outside the batch gets " 2", " 3", ... When a move
// fails, every item goes back to its original name (or the next free number, should that be
// taken meanwhile) and the system's error is returned; an item that cannot be brought back is
// named in the error's text with the hidden name it kept. Reports i / n before each item.
std::expected<QStringList, OperationError> batchRename(const QStringList& paths, const QString& pattern,
                                                       std::int64_t start, JobProgress& progress,
                                                       const QDateTime& date = QDateTime::currentDateTime(),
                                                       const BatchFault& fault = {});

// Copies each item (a folder whole, links as links) beside itself as "<base> cópia.<ext>", then
// "<base> cópia 2.<ext>", ...; returns the copies in input order. The first failure ends the run
// (copies made before stay; a partial copy is removed).
std::expected<QStringList, OperationError> duplicate(const QStringList& paths);
// The same as a job: looks at the cancel request before each item and each piece of data (a
// cancelled copy removes only its own partial copy) and reports the bytes done.
std::expected<QStringList, OperationError> duplicate(const QStringList& paths, JobProgress& progress);

// Moves each item into `folder` under its own name or the next free number; returns the new paths
// in input order. Across file systems an item is copied, flushed, and only then removed. The
// first failure ends the run; items moved before stay where they went.
std::expected<QStringList, OperationError> move(const QStringList& paths, const QString& folder);
// The same as a job: a cancel stops before the next item or, across file systems, inside the copy
// (the hidden copy goes, the source stays whole).
std::expected<QStringList, OperationError> move(const QStringList& paths, const QString& folder,
                                                JobProgress& progress);

// Moves each file into a folder beside it named after its extension in capitals ("JPG"), or
// "Sem extensão"; folders stay where they are. Returns the folders that received files, sorted by
// path. Looks at the cancel request and reports i / n before each item.
std::expected<QStringList, OperationError> organizeByExtension(const QStringList& paths, JobProgress& progress);

}  // namespace FileOperations
}  // namespace velto

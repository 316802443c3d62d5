#pragma once

// What the move helper (`velto-move`, src/codecs/move) and the moves that start it (NotchMoves)
// say to each other.
//
//   velto-move FOLDER
//
// Moves each path read from standard input, each ended by a NUL byte (a large drop would pass the
// system's limit on a command line), into FOLDER as ShelfStore::moveInto does. Standard output is a series of
// records, each ended by a NUL byte, fields separated by tabs, paths and texts last:
//   progress <fraction> <detail>              the job's progress (fraction empty: not known)
//   moved <index> <path>                      path number <index> is now at <path>
//   failed <index> <errno> <path> <text>      path number <index> stayed where it was
// SIGTERM is the job's cancel: a copy across file systems stops and its hidden copy goes, the
// source stays whole, and the paths not moved yet fail with ECANCELED. Exit status 0 once every
// path has its record, 2 on wrong arguments or input.

#include "core/persistence/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>
#include <variant>

namespace velto::MoveProtocol {

inline constexpr int exitUsage = 2;

QByteArray progressRecord(std::optional<double> fraction, const std::optional<QString>& detail);
QByteArray moveRecord(qsizetype index, const std::expected<QString, FileError>& move);

struct Progress {
    std::optional<double> fraction;
    std::optional<QString> detail;
};
struct Move {
    qsizetype index = 0;
    std::expected<QString, FileError> result;
};
// One record, without its NUL; none when it is none of the above.
std::optional<std::variant<Progress, Move>> read(QByteArrayView record);

// The helper's work: moves `paths` into `folder` as the shelf does, handing every record to `send`
// as it comes. Returns the exit status.
int serve(const QString& folder, const QStringList& paths, const std::function<void(const QByteArray&)>& send);
// Cancels serve()'s work from a signal handler (async-signal-safe).
void cancelServing();

}  // namespace velto::MoveProtocol

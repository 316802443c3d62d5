#pragma once

#include <QtGlobal>

#include <optional>

namespace velto::processtree {

// The parent of a running process; none when it is gone or cannot be read.
std::optional<qint64> parentOf(qint64 pid);

// Whether `pid` is `ancestor` itself or one of its children, grandchildren... (a browser records
// sound and draws pages in child processes of its own). Reads the process table: off the main
// thread.
bool isSameOrDescendant(qint64 pid, qint64 ancestor);

}  // namespace velto::processtree

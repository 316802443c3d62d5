#pragma once

// Restarts the application on the user's request (a permission granted in the desktop's
// accessibility settings takes effect only in a fresh process). A small shell outlives us: it
// waits for this process to end, so that the new one is not handed to us as a second launch, then
// runs the same binary. The binary travels as an argument, never inside the script's text.

#include <QString>
#include <QStringList>

#include <functional>

namespace velto::AppRelauncher {

// Seconds the child waits for the old process at most.
inline constexpr int waitSeconds = 10;

struct Command {
    QString program;
    QStringList arguments;
};
// /bin/sh -c '<wait for $1, then exec "$0">' <binary> <pid>
Command command(const QString& binary, qint64 pid);

// Starts the child, then quits through `quit`. When the child cannot start, nothing quits (the
// user would be left with no application) and the reason is logged; the answer is false.
bool relaunch(const QString& binary, qint64 pid, const std::function<void()>& quit,
              const std::function<bool(const Command&)>& start = {});

}  // namespace velto::AppRelauncher

#pragma once

#include "core/persistence/AtomicFile.h"
#include "core/persistence/OpenedFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

namespace velto {

// Runs a command-line tool to its end on the calling (worker) thread. The tool gets exactly the
// given argument list (no shell, the process's own environment), so nothing in an argument is ever
// read as a command. Standard output and error are drained together in one poll loop, so a tool
// that fills one pipe while the other is being read never stalls; what is kept of each is capped,
// the rest read and dropped. Whatever happens, the process is reaped before run() returns: a
// stopped tool is asked to terminate, killed after a short grace and then waited for, so a caller
// may remove the tool's files right after. The tool never outlives the thread that runs it: when
// this process ends, crashed or killed included, the kernel kills the tool (PR_SET_PDEATHSIG).
// A file the tool reads on the user's behalf reaches it as an open descriptor of the file that was
// judged (Options::files), never as the user's path, which may name a pipe by the time it opens it.
//
// Arguments, input and output are never logged (a password may travel on standard input).
class ToolProcess {
public:
    // Kernel limits the tool runs under; 0 leaves that one as this process has it.
    struct Limits {
        std::int64_t memoryBytes = 0;  // address space: an allocation past it fails
        std::int64_t cpuSeconds = 0;   // processor time: SIGXCPU at it, SIGKILL a second later
        bool operator==(const Limits&) const = default;
    };

    struct Options {
        // The tool's working folder; empty keeps the caller's.
        QString workingDirectory;
        // Written to standard input, which is then closed; none closes it at once, so a tool that
        // asks for something reads end of input.
        std::optional<QByteArray> input;
        // Standard output goes to the null device instead of being collected.
        bool discardOutput = false;
        // Receives standard output piece by piece as it arrives (on the calling thread), instead of
        // it being collected into the result: a tool that reports as it goes is read as it goes.
        std::function<void(QByteArrayView piece)> onOutput;
        // Called about every `watchInterval` seconds while the tool runs, with its process id;
        // returning false stops it.
        std::function<bool(qint64 pid)> watch;
        double watchInterval = 0.25;
        // The longest the tool may run on the steady clock, looked at with the watch; past it the
        // tool is stopped as the watch stops it, and Result::overtime is set. 0: no limit.
        double wallSeconds = 0;
        // Files handed to the tool open for reading, the first as its descriptor 3, the next as 4,
        // and so on; passedFile(i) is how the tool names the i-th. Each is the file that was judged
        // (reopened through OpenedFile::path), whatever lies at the user's path now. The caller
        // keeps them alive for the run.
        QList<const OpenedFile*> files;
        // How long a stopped tool has to end after the terminate request before it is killed.
        double terminateGrace = 2.0;
        // Set before the tool starts, with no core file; none: the tool runs as this process does.
        std::optional<Limits> limits;
        // The most kept of standard output and of standard error (a listing may be long, a tool
        // flooding its error output must not grow this process).
        qsizetype outputCap = 64 << 20;
        qsizetype errorCap = 4 << 20;
    };

    struct Result {
        // The exit status; 128 + the signal number when a signal ended the tool.
        int status = 0;
        QByteArray standardOutput;
        QByteArray standardError;
        // The watch or the wall-clock limit stopped the tool.
        bool stopped = false;
        // The wall-clock limit stopped it.
        bool overtime = false;
        // The output went past its cap: what is kept is its beginning only.
        bool outputCut = false;
        bool errorCut = false;
    };

    // Fails only when the tool cannot be started (the system's reason, e.g. ENOENT or EACCES).
    static std::expected<Result, FileError> run(const QString& program, const QStringList& arguments,
                                                const Options& options);
    static std::expected<Result, FileError> run(const QString& program, const QStringList& arguments) {
        return run(program, arguments, Options{});
    }

    // What the running process `pid` (a child of this one) has handed to write() so far, all its
    // threads together, as the kernel counts it; none when that cannot be read.
    static std::optional<std::int64_t> bytesWritten(qint64 pid);

    // What the tool names the i-th of Options::files by: "/proc/self/fd/<3 + i>", its own descriptor.
    static QString passedFile(int index);

    // Output as text: UTF-8, or empty when it is not valid UTF-8.
    static QString text(const QByteArray& output);
};

}  // namespace velto

#include "system/process/ToolProcess.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <vector>

extern char** environ;

namespace velto {

namespace {

using Clock = std::chrono::steady_clock;

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe() {
        closeFd(read);
        closeFd(write);
    }
};

bool makePipe(Pipe& pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    pipe.read = fds[0];
    pipe.write = fds[1];
    return true;
}

// Writes without letting a reader that already left kill the process with SIGPIPE: the signal is
// blocked on this thread for the call and a SIGPIPE it raised is taken back.
ssize_t writeQuietly(int fd, const char* data, size_t size) {
    sigset_t pipeSignal, previous, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE);
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !alreadyPending) {
        const timespec none{};
        ::sigtimedwait(&pipeSignal, nullptr, &none);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// Reads what there is now, at most a mebibyte (the descriptor does not block: a tool writing
// faster than this reads must not hold the loop), keeping up to `cap` bytes in `into` and
// dropping the rest; false at end of file or on an error.
bool drain(int fd, QByteArray& into, qsizetype cap, bool& cut) {
    char buffer[65536];
    for (qsizetype taken = 0; taken < (1 << 20);) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            taken += got;
            const qsizetype room = std::max<qsizetype>(0, cap - into.size());
            into.append(buffer, std::min<qsizetype>(room, got));
            if (got > room) cut = true;
            continue;
        }
        if (got == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
}

int statusOf(int wait) {
    if (WIFEXITED(wait)) return WEXITSTATUS(wait);
    if (WIFSIGNALED(wait)) return 128 + WTERMSIG(wait);
    return 255;
}

// The running tool with the parent's ends of its pipes.
class Child {
public:
    Child(pid_t pid, int output, int error, int input, const QByteArray& pendingInput,
          const std::function<void(QByteArrayView)>& onOutput, qsizetype outputCap, qsizetype errorCap)
        : m_pid(pid), m_output(output), m_error(error), m_input(input), m_pendingInput(pendingInput),
          m_onOutput(onOutput), m_outputCap(onOutput ? std::numeric_limits<qsizetype>::max() : outputCap),
          m_errorCap(errorCap) {
        // A descriptor that polls readable when the tool ends (kernels before 5.3 have none).
        m_pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
        for (int fd : {m_output, m_error, m_input})
            if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        if (m_input >= 0 && m_pendingInput.isEmpty()) closeFd(m_input);
    }
    ~Child() {
        if (!m_reaped) {
            ::kill(m_pid, SIGKILL);
            reap(true);
        }
        closeFd(m_pidFd);
        closeFd(m_output);
        closeFd(m_error);
        closeFd(m_input);
    }

    bool running() const { return !m_reaped; }
    qint64 pid() const { return m_pid; }
    int status() const { return m_status; }
    QByteArray& output() { return m_outputData; }
    QByteArray& error() { return m_errorData; }
    bool outputCut() const { return m_outputCut; }
    bool errorCut() const { return m_errorCut; }

    // Moves data both ways for at most `seconds` (less when the tool ends first).
    void pump(double seconds) {
        std::vector<pollfd> fds;
        if (m_output >= 0) fds.push_back({m_output, POLLIN, 0});
        if (m_error >= 0) fds.push_back({m_error, POLLIN, 0});
        if (m_input >= 0) fds.push_back({m_input, POLLOUT, 0});
        if (m_pidFd >= 0) fds.push_back({m_pidFd, POLLIN, 0});
        int timeout = int(seconds * 1000);
        // Without a process descriptor the end is noticed by looking often.
        if (m_pidFd < 0) timeout = std::min(timeout, 10);
        if (::poll(fds.data(), fds.size(), std::max(timeout, 0)) < 0) {
            for (pollfd& p : fds) p.revents = 0;
        }
        for (const pollfd& p : fds) {
            if (!p.revents) continue;
            if (p.fd == m_output && !drain(m_output, m_outputData, m_outputCap, m_outputCut)) closeFd(m_output);
            else if (p.fd == m_error && !drain(m_error, m_errorData, m_errorCap, m_errorCut)) closeFd(m_error);
            else if (p.fd == m_input) feedInput(p.revents);
        }
        passOutput();
        reap(false);
        if (m_reaped) finishOutput();
    }

    void signal(int number) {
        if (!m_reaped) ::kill(m_pid, number);
    }

private:
    void feedInput(short revents) {
        if (revents & (POLLERR | POLLHUP)) {
            closeFd(m_input);
            return;
        }
        const ssize_t written = writeQuietly(m_input, m_pendingInput.constData() + m_inputDone,
                                             size_t(m_pendingInput.size() - m_inputDone));
        if (written > 0) m_inputDone += written;
        else if (written < 0 && errno != EAGAIN && errno != EINTR) closeFd(m_input);
        if (m_inputDone >= m_pendingInput.size()) closeFd(m_input);
    }

    void reap(bool block) {
        if (m_reaped) return;
        int wait = 0;
        pid_t got;
        do got = ::waitpid(m_pid, &wait, block ? 0 : WNOHANG);
        while (got < 0 && errno == EINTR);
        if (got == m_pid) {
            m_status = statusOf(wait);
            m_reaped = true;
        } else if (got < 0) {
            m_reaped = true;  // not ours to wait for any more
            m_status = 255;
        }
    }

    // The tool has ended: what it wrote is already in the pipes. Anything later would come from a
    // process it left behind, which is not waited for.
    void finishOutput() {
        if (m_output >= 0) drain(m_output, m_outputData, m_outputCap, m_outputCut);
        if (m_error >= 0) drain(m_error, m_errorData, m_errorCap, m_errorCut);
        passOutput();
        closeFd(m_output);
        closeFd(m_error);
        closeFd(m_input);
    }

    void passOutput() {
        if (!m_onOutput || m_outputData.isEmpty()) return;
        m_onOutput(m_outputData);
        m_outputData.clear();
    }

    pid_t m_pid;
    int m_pidFd = -1;
    int m_output;
    int m_error;
    int m_input;
    QByteArray m_pendingInput;
    const std::function<void(QByteArrayView)>& m_onOutput;
    qsizetype m_inputDone = 0;
    qsizetype m_outputCap;
    qsizetype m_errorCap;
    QByteArray m_outputData;
    QByteArray m_errorData;
    bool m_outputCut = false;
    bool m_errorCut = false;
    bool m_reaped = false;
    int m_status = 0;
};

// What the new process does between its creation and the tool's start.
struct SpawnPlan {
    const char* executable = nullptr;
    char* const* argv = nullptr;
    int input = -1, output = -1, error = -1;
    // Become the tool's descriptors 3, 4, ...; each is numbered above the last of them, so that
    // placing one never closes another.
    const int* files = nullptr;
    int fileCount = 0;
    const char* folder = nullptr;  // none: this process's
    bool limited = false;
    ToolProcess::Limits limits;
    pid_t parent = 0;
    int failure = 0;  // the errno of the step that failed, written by the new process
};

// Runs in the new process, on memory shared with the suspended caller (a vfork), so it makes only
// system calls: nothing that locks, allocates or runs this process's signal handlers.
int startTool(void* argument) {
    auto* plan = static_cast<SpawnPlan*>(argument);
    const auto fail = [plan] {
        plan->failure = errno ? errno : EINVAL;
        ::_exit(127);
    };
    // Default actions first: a handler of ours must never run here. The caller blocked every
    // signal before the vfork, and the tool starts with none blocked.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) ::sigaction(number, &byDefault, nullptr);
    // Killed when the thread that started it ends, which is when this process ends, however.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
    if (::getppid() != plan->parent) ::_exit(127);  // it ended already
    if (plan->limited) {
        const rlimit noCore{0, 0};
        if (::setrlimit(RLIMIT_CORE, &noCore) != 0) fail();
        if (plan->limits.memoryBytes > 0) {
            const rlimit memory{rlim_t(plan->limits.memoryBytes), rlim_t(plan->limits.memoryBytes)};
            if (::setrlimit(RLIMIT_AS, &memory) != 0) fail();
        }
        if (plan->limits.cpuSeconds > 0) {
            const rlimit cpu{rlim_t(plan->limits.cpuSeconds), rlim_t(plan->limits.cpuSeconds) + 1};
            if (::setrlimit(RLIMIT_CPU, &cpu) != 0) fail();
        }
    }
    const int ends[] = {plan->input, plan->output, plan->error};
    for (int target = 0; target < 3; ++target) {
        // dup2 onto itself would keep the close-on-exec flag.
        if (ends[target] == target ? ::fcntl(target, F_SETFD, 0) != 0 : ::dup2(ends[target], target) < 0) fail();
    }
    for (int i = 0; i < plan->fileCount; ++i)
        if (::dup2(plan->files[i], 3 + i) < 0) fail();
    if (plan->folder && ::chdir(plan->folder) != 0) fail();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(plan->executable, plan->argv, environ);
    fail();
    return 127;
}

// Starts the tool as posix_spawn would (its own stack, the caller suspended until the exec), with
// the death signal and the limits set in between, which posix_spawn cannot do. The errno on failure.
std::expected<pid_t, int> spawn(SpawnPlan& plan) {
    constexpr std::size_t kStack = 64 * 1024;
    void* stack = ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return std::unexpected(errno);
    plan.parent = ::getpid();
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::clone(&startTool, static_cast<char*>(stack) + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
    const int cloneError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::munmap(stack, kStack);
    if (pid < 0) return std::unexpected(cloneError);
    if (plan.failure) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return std::unexpected(plan.failure);
    }
    return pid;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The files to hand over, reopened from the judged files' own addresses at numbers above the
// ones they will take in the tool; closed with the object.
class PassedFiles {
public:
    PassedFiles() = default;
    PassedFiles(const PassedFiles&) = delete;
    PassedFiles& operator=(const PassedFiles&) = delete;
    ~PassedFiles() {
        for (int& fd : m_fds) closeFd(fd);
    }

    // 0, or the errno of the first file that could not be opened or is no longer a regular file.
    int open(const QList<const OpenedFile*>& files) {
        const int lowest = 3 + int(files.size());
        for (const OpenedFile* file : files) {
            const int fd = file ? ::open(QFile::encodeName(file->path()).constData(),
                                         O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                                : -1;
            if (fd < 0) return file ? errno : EBADF;
            struct stat st {};
            const int moved = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fcntl(fd, F_DUPFD_CLOEXEC, lowest) : -1;
            const int error = moved < 0 && S_ISREG(st.st_mode) ? errno : EINVAL;
            ::close(fd);
            if (moved < 0) return error;
            m_fds.push_back(moved);
        }
        return 0;
    }
    const int* data() const { return m_fds.data(); }
    int count() const { return int(m_fds.size()); }

private:
    std::vector<int> m_fds;
};

}  // namespace

std::expected<ToolProcess::Result, FileError> ToolProcess::run(const QString& program, const QStringList& arguments,
                                                               const Options& options) {
    PassedFiles files;
    if (const int failed = files.open(options.files); failed != 0)
        return std::unexpected(FileError::fromErrno(failed, program));
    Pipe input, output, error;
    if (!makePipe(input) || !makePipe(error) || (!options.discardOutput && !makePipe(output)))
        return std::unexpected(FileError::fromErrno(errno, program));
    int nullOutput = -1;
    if (options.discardOutput) {
        nullOutput = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nullOutput < 0) return std::unexpected(FileError::fromErrno(errno, QStringLiteral("/dev/null")));
    }

    const QByteArray executable = QFile::encodeName(program);
    std::vector<QByteArray> storage;
    storage.reserve(size_t(arguments.size()) + 1);
    storage.push_back(executable);
    for (const QString& argument : arguments) storage.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    SpawnPlan plan;
    plan.executable = executable.constData();
    plan.argv = argv.data();
    plan.input = input.read;
    plan.output = options.discardOutput ? nullOutput : output.write;
    plan.error = error.write;
    plan.files = files.data();
    plan.fileCount = files.count();
    const QByteArray folder = QFile::encodeName(options.workingDirectory);
    plan.folder = folder.isEmpty() ? nullptr : folder.constData();
    if (options.limits) {
        plan.limited = true;
        plan.limits = *options.limits;
    }
    const auto pid = spawn(plan);
    closeFd(nullOutput);
    if (!pid) return std::unexpected(FileError::fromErrno(pid.error(), program));

    // The tool's ends now live in the tool only.
    closeFd(input.read);
    closeFd(output.write);
    closeFd(error.write);
    Child child(*pid, std::exchange(output.read, -1), std::exchange(error.read, -1), std::exchange(input.write, -1),
                options.input.value_or(QByteArray()), options.onOutput, options.outputCap, options.errorCap);

    Result result;
    const auto started = Clock::now();
    const bool watched = options.watch || options.wallSeconds > 0;
    const double interval = options.watchInterval > 0 ? options.watchInterval : 0.25;
    auto nextWatch = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    while (child.running()) {
        const double left = std::chrono::duration<double>(nextWatch - Clock::now()).count();
        child.pump(watched ? std::max(left, 0.0) : 1.0);
        if (!child.running() || !watched || Clock::now() < nextWatch) continue;
        nextWatch += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        if (options.wallSeconds > 0 && secondsSince(started) >= options.wallSeconds) result.overtime = true;
        else if (!options.watch || options.watch(child.pid())) continue;

        result.stopped = true;
        child.signal(SIGTERM);
        const auto asked = Clock::now();
        while (child.running() && secondsSince(asked) < options.terminateGrace) child.pump(0.05);
        child.signal(SIGKILL);
        while (child.running()) child.pump(0.05);
    }
    result.status = child.status();
    result.standardOutput = std::move(child.output());
    result.standardError = std::move(child.error());
    result.outputCut = child.outputCut();
    result.errorCut = child.errorCut();
    return result;
}

std::optional<std::int64_t> ToolProcess::bytesWritten(qint64 pid) {
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (!line.startsWith("wchar:")) continue;
        bool ok = false;
        const qlonglong value = line.mid(6).trimmed().toLongLong(&ok);
        if (ok) return value;
    }
    return std::nullopt;
}

QString ToolProcess::passedFile(int index) { return QStringLiteral("/proc/self/fd/%1").arg(3 + index); }

QString ToolProcess::text(const QByteArray& output) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(output);
    if (decoder.hasError()) return {};
    return decoded;
}

}  // namespace velto

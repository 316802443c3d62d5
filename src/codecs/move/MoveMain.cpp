// "velto-move FOLDER", the paths on standard input: moves files into the notch folder as the shelf's job does, in a
// process of its own (MoveProtocol says the rest). A dropped file may lie on a mount that stopped
// answering: the copy then blocks this process in the kernel, never the application, which ends
// whatever this one waits for; the files it holds open are not the application's.

#include "system/files/MoveProtocol.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <optional>
#include <unistd.h>

namespace {

namespace protocol = velto::MoveProtocol;

void cancel(int) { protocol::cancelServing(); }

// Every path of standard input, each ended by a NUL byte; none when it cannot be read whole.
std::optional<QStringList> readPaths() {
    QByteArray input;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        input.append(buffer, n);
    }
    if (!input.isEmpty() && !input.endsWith('\0')) return std::nullopt;
    QStringList paths;
    for (qsizetype from = 0, end; (end = input.indexOf('\0', from)) >= 0; from = end + 1)
        paths << QFile::decodeName(QByteArrayView(input).sliced(from, end - from).toByteArray());
    return paths;
}

void send(const QByteArray& record) {
    for (qsizetype sent = 0; sent < record.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, record.constData() + sent, size_t(record.size() - sent));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += n;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever the starter left open without close-on-exec stays with it.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    if (argc != 2) return protocol::exitUsage;
    const std::optional<QStringList> paths = readPaths();
    if (!paths) return protocol::exitUsage;
    // SIGTERM is the job's cancel: the copy under way stops, its hidden copy goes.
    struct sigaction action {};
    action.sa_handler = cancel;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    return protocol::serve(QFile::decodeName(argv[1]), *paths, send);
}

// "velto-move FOLDER PATH...": moves files into the notch folder as the shelf's job does, in a
// process of its own (MoveProtocol says the rest). A dropped file may lie on a mount that stopped
// answering: the copy then blocks this process in the kernel, never the application, which ends
// whatever this one waits for; the files it holds open are not the application's.

#include "system/files/MoveProtocol.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

namespace protocol = velto::MoveProtocol;

void cancel(int) { protocol::cancelServing(); }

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
    if (argc < 3) return protocol::exitUsage;
    QStringList paths;
    for (int i = 2; i < argc; ++i) paths << QFile::decodeName(argv[i]);
    // SIGTERM is the job's cancel: the copy under way stops, its hidden copy goes.
    struct sigaction action {};
    action.sa_handler = cancel;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    return protocol::serve(QFile::decodeName(argv[1]), paths, send);
}

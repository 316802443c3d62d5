// velto-look: tells what lies at each path read from standard input (LookProtocol says how). The
// views learn whether the files they show are there through it: a path on a mount that stopped
// answering blocks this process in the kernel, never the application, which can end whatever this
// one waits for. Nothing but system calls, so that it starts in about a millisecond; it opens no
// file it looks at and holds none of the application's, so a copy stuck for good keeps nothing the
// next start needs.

#include "system/files/LookProtocol.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace protocol = velto::LookProtocol;

bool writeAll(const char* data, size_t size) {
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = ::write(STDOUT_FILENO, data + sent, size - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

bool answer(const char* path) {
    struct stat st {};
    char kind = protocol::missing;
    int link = 0;
    long long size = 0;
    if (::lstat(path, &st) == 0) {
        link = S_ISLNK(st.st_mode) ? 1 : 0;
        if (!link || ::stat(path, &st) == 0) {
            if (S_ISREG(st.st_mode)) {
                kind = protocol::file;
                size = st.st_size;
            } else {
                kind = S_ISDIR(st.st_mode) ? protocol::folder : protocol::other;
            }
        }
    }
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%c %d %lld\n", kind, link, size);
    return length > 0 && writeAll(line, size_t(length));
}

}  // namespace

int main(int argc, char**) {
    if (argc != 1) return 2;
    // Whatever the starter left open without close-on-exec stays with it.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    static char path[protocol::maxPath + 1];
    size_t used = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 1;
        if (n == 0) return used == 0 ? 0 : 1;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\0') {
                // Too long for any file: answered as nothing there.
                if (used < protocol::maxPath) path[used] = buffer[i];
                ++used;
                continue;
            }
            path[used < protocol::maxPath ? used : protocol::maxPath] = '\0';
            if (!answer(used <= protocol::maxPath && used > 0 ? path : "")) return 1;
            used = 0;
        }
    }
}

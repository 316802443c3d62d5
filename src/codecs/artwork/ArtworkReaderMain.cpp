// velto-artwork FILE LIMIT [NOTE]: writes the bytes of FILE to standard output when it is a
// regular file of at most LIMIT bytes; exits with 0 once all of it is written, 1 otherwise (2 for
// a wrong call). The notch reads a player's local artwork through it: a file on a mount that
// stopped answering then blocks this process in the kernel, never the application, which can end
// whatever this one waits for. Nothing but system calls, so that it starts in about a millisecond;
// it holds none of the application's files, so a copy stuck for good keeps nothing the next start
// needs.
//
// NOTE names the mount FILE lies on, in a folder of the user's own: it is taken (made when
// missing, then locked) before FILE is looked at and held until this process ends. A copy stuck
// for good on a dead mount holds it for good, so a later copy for that mount, of this start or of
// a later one, finds it taken and exits with 1 at once instead of getting stuck beside it.

#include "codecs/HelperArguments.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(const char* data, ssize_t size) {
    for (ssize_t sent = 0; sent < size;) {
        const ssize_t n = ::write(STDOUT_FILENO, data + sent, size_t(size - sent));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        sent += n;
    }
    return true;
}

// Whether another copy holds the note. A note that cannot be made is no reason not to read.
bool noteTaken(const char* note) {
    const int fd = ::open(note, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Kept open: the lock lasts as long as this process.
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// FILE opened for reading when it is a regular file of at most `limit` bytes; -1 otherwise. What
// the path names is looked at before anything is opened for reading: opening a device can have
// effects of its own, and opening a pipe wakes whoever waits to write into it. The read then goes
// through the very file that was looked at (its /proc/self/fd name), whatever is put at the path
// meanwhile.
int openRegular(const char* path, std::int64_t limit) {
    const int place = ::open(path, O_PATH | O_CLOEXEC);
    struct stat st {};
    if (place < 0 || ::fstat(place, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) return -1;
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", place);
    const int fd = ::open(self, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino)
        return -1;
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t limit = 0;
    if ((argc != 3 && argc != 4) || !velto::helper::parseCount(argv[2], limit)) return 2;
    // Whatever the starter left open without close-on-exec stays with it.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    if (argc == 4 && noteTaken(argv[3])) return 1;
    const int fd = openRegular(argv[1], limit);
    if (fd < 0) return 1;
    static char buffer[64 * 1024];
    std::int64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 1;
        if (n == 0) return 0;
        total += n;
        // Grown past the limit while read.
        if (total > limit || !writeAll(buffer, n)) return 1;
    }
}

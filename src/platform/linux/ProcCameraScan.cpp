#include "platform/linux/ProcCameraScan.h"

#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace velto::proccamera {

namespace {

// Reads a folder's entries straight from the kernel: the walk below lists tens of thousands of
// entries, and this leaves out the C library's per-entry work.
class Entries {
public:
    explicit Entries(int fd) : m_fd(fd) {}
    // The next entry's name, or null at the end.
    const char* next() {
        while (true) {
            if (m_at >= m_size) {
                const long n = syscall(SYS_getdents64, m_fd, m_buffer, sizeof m_buffer);
                if (n <= 0) return nullptr;
                m_size = int(n);
                m_at = 0;
            }
            auto* e = reinterpret_cast<const dirent64*>(m_buffer + m_at);
            m_at += e->d_reclen;
            if (e->d_name[0] != '.') return e->d_name;
        }
    }

private:
    int m_fd;
    alignas(dirent64) char m_buffer[32768];
    int m_size = 0;
    int m_at = 0;
};

bool isNumber(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

bool processHolds(int procFd, const char* pid, const QByteArray& prefix) {
    char path[300];
    std::snprintf(path, sizeof path, "%s/fd", pid);
    const int fdDir = openat(procFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdDir < 0) return false;  // another user's process, or one that just ended
    Entries fds(fdDir);
    char target[256];
    bool found = false;
    while (const char* fd = fds.next()) {
        const ssize_t n = readlinkat(fdDir, fd, target, sizeof target);
        if (n >= prefix.size() && std::memcmp(target, prefix.constData(), size_t(prefix.size())) == 0) {
            found = true;
            break;
        }
    }
    close(fdDir);
    return found;
}

}  // namespace

QStringList videoNodes(const QString& devFolder) {
    const QDir dev(devFolder);
    QStringList nodes;
    for (const QString& name : dev.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name))
        nodes.append(dev.filePath(name));
    return nodes;
}

bool anyOpenWithPrefix(const QByteArray& prefix, const char* procFolder) {
    const int procFd = open(procFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0) return false;
    Entries processes(procFd);
    bool found = false;
    while (const char* pid = processes.next()) {
        if (!isNumber(pid)) continue;
        if (processHolds(procFd, pid, prefix)) {
            found = true;
            break;
        }
    }
    close(procFd);
    return found;
}

}  // namespace velto::proccamera

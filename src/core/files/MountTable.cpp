#include "core/files/MountTable.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velto::MountTable {

namespace {

// A field of the mount table: space, tab, newline and backslash are written as \ooo.
QByteArray unescape(QByteArrayView field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto digit = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && digit(i + 1) && digit(i + 2) && digit(i + 3)) {
            out.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            out.append(field[i]);
        }
    }
    return out;
}

}  // namespace

QByteArray read() {
    // Read in one go without Qt's size guess: the file reports a size of 0.
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray table;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            table.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    ::close(fd);
    return table;
}

std::vector<QByteArray> points(QByteArrayView mountInfo) {
    std::vector<QByteArray> found;
    for (qsizetype at = 0; at < mountInfo.size();) {
        qsizetype lineEnd = mountInfo.indexOf('\n', at);
        if (lineEnd < 0) lineEnd = mountInfo.size();
        const QByteArrayView line = mountInfo.sliced(at, lineEnd - at);
        at = lineEnd + 1;
        // "36 35 98:0 /root /mount/point options ...": the fifth field.
        int field = 0;
        qsizetype from = 0;
        while (field < 4 && from >= 0) {
            from = line.indexOf(' ', from);
            if (from >= 0) ++from;
            ++field;
        }
        if (from < 0) continue;
        const qsizetype end = line.indexOf(' ', from);
        found.push_back(unescape(line.sliced(from, (end < 0 ? line.size() : end) - from)));
    }
    return found;
}

QByteArray holding(const QByteArray& path, QByteArrayView mountInfo) {
    QByteArray best;
    for (QByteArray& point : points(mountInfo)) {
        const bool holds = point == "/" || path == point ||
                           (path.startsWith(point) && path.size() > point.size() && path[point.size()] == '/');
        if (holds && point.size() > best.size()) best = std::move(point);
    }
    return best;
}

}  // namespace velto::MountTable

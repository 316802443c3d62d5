#pragma once

// Tells whether anybody opened one file, from the file system's own open events: a reader that
// must leave a pipe or a device alone is caught at the open itself, whatever it did next. Looking
// at the file (stat, O_PATH) is no open.
//
//   test::OpenWatch watch(path);
//   ASSERT_TRUE(watch.watching());
//   read(path);
//   EXPECT_FALSE(watch.wasOpened());

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace velto::test {

class OpenWatch {
public:
    explicit OpenWatch(const QString& path) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenWatch() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // False when the file could not be watched (it is missing, or inotify is out of watches).
    bool watching() const { return m_fd >= 0; }

    // Whether the file was opened since the watch began or this was last asked.
    bool wasOpened() {
        if (m_fd < 0) return false;
        alignas(inotify_event) char events[4096];
        bool opened = false;
        while (::read(m_fd, events, sizeof events) > 0) opened = true;
        return opened;
    }

private:
    int m_fd = -1;
};

}  // namespace velto::test

#pragma once

// A pseudo terminal of the test's own, whose device node tells when anybody opened it: opening a
// device can have effects of its own (a terminal may become the opener's controlling one, a tape
// rewinds), so a reader that must never open one is caught at the open itself, whatever it did
// next. Looking at the node (stat, O_PATH) is no open.
//
//   test::WatchedTerminal terminal;
//   read(terminal.path());
//   EXPECT_FALSE(terminal.wasOpened());

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velto::test {

class WatchedTerminal {
public:
    WatchedTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(m_master, 0);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        char name[64] = {};
        if (::ptsname_r(m_master, name, sizeof name) != 0) return;
        m_path = QString::fromLocal8Bit(name);
        m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(m_watch, 0);
        EXPECT_GE(::inotify_add_watch(m_watch, name, IN_OPEN), 0) << name;
    }
    ~WatchedTerminal() {
        if (m_watch >= 0) ::close(m_watch);
        if (m_master >= 0) ::close(m_master);
    }
    WatchedTerminal(const WatchedTerminal&) = delete;
    WatchedTerminal& operator=(const WatchedTerminal&) = delete;

    // "/dev/pts/<n>", and its folder and last component.
    const QString& path() const { return m_path; }
    QString folder() const { return m_path.section(QLatin1Char('/'), 0, -2); }
    QString name() const { return m_path.section(QLatin1Char('/'), -1); }

    // Whether the device was opened since the watch began or this was last asked.
    bool wasOpened() {
        alignas(inotify_event) char events[4096];
        bool opened = false;
        while (::read(m_watch, events, sizeof events) > 0) opened = true;
        return opened;
    }

private:
    int m_master = -1;
    int m_watch = -1;
    QString m_path;
};

}  // namespace velto::test

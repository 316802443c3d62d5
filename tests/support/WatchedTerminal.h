#pragma once

// A pseudo terminal of the test's own, whose device node tells when anybody opened it: opening a
// device can have effects of its own (a terminal may become the opener's controlling one, a tape
// rewinds), so a reader that must never open one is caught at the open itself, whatever it did
// next. Looking at the node (stat, O_PATH) is no open.
//
//   test::WatchedTerminal terminal;
//   read(terminal.path());
//   EXPECT_FALSE(terminal.wasOpened());

#include "support/OpenWatch.h"

#include <QString>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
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
        m_opens = std::make_unique<OpenWatch>(m_path);
        EXPECT_TRUE(m_opens->watching()) << name;
    }
    ~WatchedTerminal() {
        m_opens.reset();
        if (m_master >= 0) ::close(m_master);
    }
    WatchedTerminal(const WatchedTerminal&) = delete;
    WatchedTerminal& operator=(const WatchedTerminal&) = delete;

    // "/dev/pts/<n>", and its folder and last component.
    const QString& path() const { return m_path; }
    QString folder() const { return m_path.section(QLatin1Char('/'), 0, -2); }
    QString name() const { return m_path.section(QLatin1Char('/'), -1); }

    // Whether the device was opened since the watch began or this was last asked.
    bool wasOpened() { return m_opens && m_opens->wasOpened(); }

private:
    int m_master = -1;
    std::unique_ptr<OpenWatch> m_opens;
    QString m_path;
};

}  // namespace velto::test

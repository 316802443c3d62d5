#pragma once
// A fixture window of the context tests in a process of its own: the Qt one (velto-qt-window) or
// the GTK one (tests/fixtures/context/gtk-window.py), with the accessibility bridge on. Its log on
// standard output is read as it comes.
//   test::FixtureWindow editor(test::Toolkit::qt, "code", "Editor de código");
//   editor.waitFor("key S ctrl=1 alt=0");

#include "support/TestEnvironment.h"

#include <QProcess>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::test {

const char* qtWindowPath();

enum class Toolkit { qt, gtk };

class FixtureWindow {
public:
    FixtureWindow(Toolkit toolkit, const QString& id, const QString& title) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("NO_AT_BRIDGE");
        m_process.setProcessEnvironment(env);
        if (toolkit == Toolkit::qt)
            m_process.start(QString::fromUtf8(qtWindowPath()), {id, title});
        else
            m_process.start("/usr/bin/python3", {fixture("context/gtk-window.py"), id, title});
        EXPECT_TRUE(m_process.waitForStarted(5000));
        EXPECT_TRUE(waitFor("ready", 15000)) << m_log.join('\n').toStdString();
    }
    ~FixtureWindow() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    FixtureWindow(const FixtureWindow&) = delete;
    FixtureWindow& operator=(const FixtureWindow&) = delete;

    qint64 pid() const { return m_process.processId(); }
    bool waitFor(const QString& line, int ms = 5000) {
        return QTest::qWaitFor([&] {
            m_process.waitForReadyRead(10);
            while (m_process.canReadLine()) m_log << QString::fromUtf8(m_process.readLine()).trimmed();
            return m_log.contains(line);
        }, ms);
    }
    const QStringList& log() const { return m_log; }

private:
    QProcess m_process;
    QStringList m_log;
};

}  // namespace velto::test

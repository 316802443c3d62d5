#pragma once

// The real `velto` run as a separate process on a "machine" of its own: a private HOME and XDG
// folders, never the user's; the rest of the environment (display, buses, sound server) is the
// desktop session's.
//
//   test::Machine machine;
//   test::VeltoRun velto(machine, {});
//   ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado"));

#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace velto::test {

class Machine {
public:
    Machine() {
        for (const char* sub : {"/home", "/home/.local/share", "/home/.cache", "/home/.config", "/run"})
            QDir().mkpath(m_root.path() + sub);
        QFile::setPermissions(m_root.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
    }
    QString path(const QString& sub = {}) const { return m_root.path() + sub; }
    QString support() const { return path("/home/.local/share/Velto Deck"); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", path("/home"));
        env.insert("XDG_DATA_HOME", path("/home/.local/share"));
        env.insert("XDG_CACHE_HOME", path("/home/.cache"));
        env.insert("XDG_CONFIG_HOME", path("/home/.config"));
        env.insert("XDG_RUNTIME_DIR", path("/run"));
        env.remove("QT_QPA_PLATFORM");
        return env;
    }
    // The same with a session bus address where nothing answers: no Secret Service, so no key
    // and data files stay plain.
    QProcessEnvironment withoutSecretService() const {
        QProcessEnvironment env = environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("/run/no-bus-here"));
        return env;
    }

    // Every file and folder under the machine's root, relative to it.
    QStringList tree() const {
        QStringList items;
        QDirIterator it(m_root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) items.append(it.next().mid(m_root.path().size()));
        items.sort();
        return items;
    }

private:
    QTemporaryDir m_root{QDir::tempPath() + "/velto-machine-XXXXXX"};
};

class VeltoRun {
public:
    // `launcher` runs the binary (for example setpriv with its options); empty: run it directly.
    VeltoRun(const Machine& machine, const QStringList& arguments, QProcessEnvironment env = {},
             const QStringList& launcher = {}) {
        if (launcher.isEmpty()) {
            m_process.setProgram(veltoBinary());
            m_process.setArguments(arguments);
        } else {
            m_process.setProgram(launcher.first());
            m_process.setArguments(launcher.mid(1) + QStringList{veltoBinary()} + arguments);
        }
        m_process.setProcessEnvironment(env.isEmpty() ? machine.environment() : env);
        m_process.setWorkingDirectory(machine.path());
        m_process.start();
        m_started = m_process.waitForStarted(10000);
    }
    ~VeltoRun() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool started() const { return m_started; }
    qint64 pid() const { return m_process.processId(); }
    QString log() {
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log;
    }
    bool waitForLog(const QString& text, int ms = 20000) {
        return QTest::qWaitFor([&] { return log().contains(text); }, ms);
    }
    // The times the log says the notch opened and closed.
    int opens() { return int(log().count(QRegularExpression(QStringLiteral("Notch \\d+: collapsed → expanded")))); }
    int closes() { return int(log().count(QRegularExpression(QStringLiteral("Notch \\d+: expanded → collapsed")))); }
    // Presses Ctrl+Alt+N three times: the notch opens, closes and opens again, each press answered
    // within `ms`.
    ::testing::AssertionResult hotKeyOpensClosesAndOpens(int ms) {
        const std::pair<int, int> afterEachPress[] = {{1, 0}, {1, 1}, {2, 1}};
        for (auto [opened, closed] : afterEachPress) {
            if (QProcess::execute(QStringLiteral("xdotool"), {"key", "ctrl+alt+n"}) != 0) return ::testing::AssertionFailure() << "xdotool failed";
            if (!QTest::qWaitFor([&] { return opens() == opened && closes() == closed; }, ms))
                return ::testing::AssertionFailure() << "no answer within " << ms << " ms:\n" << log().toStdString();
        }
        return ::testing::AssertionSuccess();
    }
    void signal(int number) { ::kill(m_process.processId(), number); }
    bool waitForEnd(int ms) { return m_process.waitForFinished(ms); }
    // Ends the run with SIGTERM; true when it exited normally with status 0.
    bool terminate() {
        m_process.terminate();
        return finished(20000);
    }
    // True when the run ended by itself within `ms` with this status.
    bool finished(int ms, int status = 0) {
        if (!m_process.waitForFinished(ms)) return false;
        log();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == status;
    }

private:
    QProcess m_process;
    bool m_started = false;
    QString m_log;
};

}  // namespace velto::test

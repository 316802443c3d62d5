#pragma once

// The real binary in a home of its own (data, cache, config and runtime folders under a scratch
// folder, the welcome card taken as confirmed), started in the desktop session with its debug
// lines on, which a test reads as they come.
//
//   test::VeltoProcess velto;
//   const qsizetype from = velto.log.size();
//   ASSERT_TRUE(velto.saysAfter(from, "contextual(dropTarget)"));

#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace velto::test {

struct VeltoProcess {
    ScratchDir machine;
    QProcess process;
    QByteArray log;

    // `environment` is added to the session's.
    explicit VeltoProcess(const QList<std::pair<QString, QString>>& environment = {}) {
        for (const char* sub : {"/home", "/home/.local/share", "/home/.cache", "/home/.config", "/run"})
            QDir().mkpath(machine.path() + sub);
        QFile::setPermissions(machine.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeAll(machine.path() + "/home/.local/share/Velto Deck/settings.json", R"({"hasCompletedOnboarding": true})");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", machine.path() + "/home");
        env.insert("XDG_DATA_HOME", machine.path() + "/home/.local/share");
        env.insert("XDG_CACHE_HOME", machine.path() + "/home/.cache");
        env.insert("XDG_CONFIG_HOME", machine.path() + "/home/.config");
        env.insert("XDG_RUNTIME_DIR", machine.path() + "/run");
        env.insert("VELTO_DEBUG", "1");
        env.remove("QT_QPA_PLATFORM");
        for (const auto& [key, value] : environment) env.insert(key, value);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(veltoBinary(), {});
        EXPECT_TRUE(waitForLine(process, "Velto Deck iniciado", log, 30000)) << log.toStdString();
    }
    ~VeltoProcess() {
        process.terminate();
        process.waitForFinished(10000);
    }
    VeltoProcess(const VeltoProcess&) = delete;
    VeltoProcess& operator=(const VeltoProcess&) = delete;

    QString home() const { return machine.path() + "/home"; }
    // Whether `line` is written after the first `from` bytes of the log, waiting up to `ms`.
    bool saysAfter(qsizetype from, const QByteArray& line, int ms = 15000) {
        return waitFor([&] {
            log += process.readAllStandardOutput();
            return log.indexOf(line, from) >= 0;
        }, ms);
    }
    // What was written after the first `from` bytes, reading what is waiting first.
    QByteArray since(qsizetype from) {
        log += process.readAllStandardOutput();
        return log.mid(from);
    }
};

}  // namespace velto::test

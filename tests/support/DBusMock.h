#pragma once

// A stand-in for a system service on the desktop session's buses: python3-dbusmock with one of its
// templates (upower, networkmanager, bluez5, bluez5-obex, logind, notification_daemon), a template
// file of the tests' own (tests/support/*.py), or a bare object the test builds through the mock
// interface, started for one test and ended with it. The system-bus ones
// go on the session's second bus (DBUS_SYSTEM_BUS_ADDRESS, set by scripts/desktop-session), never
// on the machine's own.
//
//   test::DBusMock upower("upower");
//   upower.mock("/org/freedesktop/UPower", "AddDischargingBattery", {"bat0", "Bateria", 47.0, qint64(3600)});
//   test::DBusMock player(test::DBusMock::Object{"org.mpris.MediaPlayer2.x", "/org/mpris/MediaPlayer2",
//                                                "org.mpris.MediaPlayer2"});
//   test::DBusMock obex(test::DBusMock::File{"obex_push.py", "org.bluez.obex", false}, R"({"Inbox": "/tmp/x"})");

#include "support/TestEnvironment.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace velto::test {

class DBusMock {
public:
    struct Template {
        const char* name;
        const char* busName;
        bool systemBus;
    };
    static Template describe(const QString& name) {
        static const Template known[] = {
            {"upower", "org.freedesktop.UPower", true},
            {"networkmanager", "org.freedesktop.NetworkManager", true},
            {"bluez5", "org.bluez", true},
            {"bluez5-obex", "org.bluez.obex", false},
            {"logind", "org.freedesktop.login1", true},
            {"notification_daemon", "org.freedesktop.Notifications", false},
        };
        for (const Template& t : known)
            if (name == QLatin1String(t.name)) return t;
        ADD_FAILURE() << "unknown template " << name.toStdString();
        return known[0];
    }

    // `parameters` is the template's parameters as JSON, e.g. R"({"OnBattery": true})".
    explicit DBusMock(const QString& templateName, const QString& parameters = {})
        : m_template(describe(templateName)), m_busName(QString::fromLatin1(m_template.busName)) {
        QStringList args{"-m", "dbusmock", m_template.systemBus ? "--system" : "--session", "--template",
                         templateName};
        if (!parameters.isEmpty()) args << "--parameters" << parameters;
        launch(args);
    }

    // A template file of tests/support, serving `busName` on the session or the test system bus.
    struct File {
        QString name;
        QString busName;
        bool systemBus = false;
    };
    explicit DBusMock(const File& file, const QString& parameters = {})
        : m_template{"", "", file.systemBus}, m_busName(file.busName) {
        QStringList args{"-m", "dbusmock", file.systemBus ? "--system" : "--session", "--template",
                         sourceDir() + "/tests/support/" + file.name};
        if (!parameters.isEmpty()) args << "--parameters" << parameters;
        launch(args);
    }

    // A bare object on the session bus: the name serving `path`, `interface` its main interface.
    struct Object {
        QString busName;
        QString path;
        QString interface;
    };
    explicit DBusMock(const Object& object) : m_template{"", "", false}, m_busName(object.busName) {
        launch({"-m", "dbusmock", "--session", object.busName, object.path, object.interface});
    }
    ~DBusMock() { stop(); }
    DBusMock(const DBusMock&) = delete;
    DBusMock& operator=(const DBusMock&) = delete;

    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
        QTest::qWaitFor([&] { return !owned(); }, 5000);
    }

    // Stops the stand-in's process (it keeps its name but answers nothing) or lets it go on.
    void freeze(bool frozen) {
        if (m_process.processId() > 0) ::kill(pid_t(m_process.processId()), frozen ? SIGSTOP : SIGCONT);
    }

    QDBusConnection bus() const {
        return m_template.systemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    }
    bool owned() const {
        const QDBusMessage reply = bus().call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner")
                                                  << m_busName);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

    // A method of any interface of the stand-in; the reply's arguments (the test fails on an error).
    QVariantList call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(m_busName, path, interface, method);
        message.setArguments(args);
        const QDBusMessage reply = bus().call(message, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments();
    }
    // A method of the stand-in's control interface.
    QVariantList mock(const QString& path, const QString& method, const QVariantList& args = {}) {
        const QString interface = QString::fromLatin1(m_template.name) == QLatin1String("bluez5")
                                      ? QStringLiteral("org.bluez.Mock")
                                      : QStringLiteral("org.freedesktop.DBus.Mock");
        return call(path, interface, method, args);
    }
    // Sets one property through the standard interface, which announces the change.
    void set(const QString& path, const QString& interface, const QString& property, const QVariant& value) {
        call(path, "org.freedesktop.DBus.Properties", "Set",
             {interface, property, QVariant::fromValue(QDBusVariant(value))});
    }
    // The arguments of each call of a method of `path`, oldest first.
    QList<QVariantList> methodCalls(const QString& path, const QString& method) {
        QList<QVariantList> out;
        const QVariantList reply = call(path, "org.freedesktop.DBus.Mock", "GetMethodCalls", {method});
        if (reply.isEmpty()) return out;
        const QDBusArgument calls = reply.constFirst().value<QDBusArgument>();
        calls.beginArray();
        while (!calls.atEnd()) {
            qulonglong when = 0;
            QVariantList args;
            calls.beginStructure();
            calls >> when >> args;
            calls.endStructure();
            out.append(args);
        }
        calls.endArray();
        return out;
    }

private:
    void launch(const QStringList& args) {
        // Debian's python3 with its dbusmock package, whatever python3 comes first in PATH.
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A test that crashes or times out takes its stand-in with it, so that the next test can
        // own the bus name.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start();
        const bool up = QTest::qWaitFor([&] { return owned(); }, 15000);
        EXPECT_TRUE(up) << "dbusmock " << m_busName.toStdString() << " did not start";
    }

    Template m_template;
    QString m_busName;
    QProcess m_process;
};

}  // namespace velto::test

#pragma once

// A D-Bus bus of a test's own: a dbus-daemon with our configuration, whose activatable services
// are the service files the test hands over, started with the environment the test gives. The
// file indexer tests put GNOME's indexer (or a Tracker endpoint) on it, so that neither the
// machine's index nor the session's services are touched.
//
//   test::PrivateBus bus({"/usr/share/dbus-1/services/org.freedesktop.Tracker3.Miner.Files.service"}, env);
//   QDBusConnection c = bus.connection();

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

#include <csignal>

namespace velto::test {

class PrivateBus {
public:
    explicit PrivateBus(const QStringList& serviceFiles = {},
                        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
        const QString services = m_dir.file(QStringLiteral("services"));
        QDir().mkpath(services);
        for (const QString& file : serviceFiles)
            QFile::copy(file, services + u'/' + QFileInfo(file).fileName());
        const QString config = m_dir.file(QStringLiteral("bus.conf"));
        writeAll(config, QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <servicedir>%2</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                             .arg(m_dir.path(), services)
                             .toUtf8());
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setReadChannel(QProcess::StandardOutput);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // what its services say
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(5000)) {
            while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
            }
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        }
        m_name = QStringLiteral("private-bus-") + QUuid::createUuid().toString(QUuid::Id128);
        if (!m_address.isEmpty()) m_connection = QDBusConnection::connectToBus(m_address, m_name);
    }
    ~PrivateBus() {
        // The services it started for us (the indexer) go with it.
        for (qint64 pid : m_started) ::kill(pid_t(pid), SIGTERM);
        QDBusConnection::disconnectFromBus(m_name);
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isUp() const { return !m_address.isEmpty() && m_connection.isConnected(); }
    QString address() const { return m_address; }
    QDBusConnection connection() const { return m_connection; }
    // The given environment with this bus as the session bus.
    static QProcessEnvironment on(const QString& address,
                                  QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        return env;
    }

    bool waitForName(const QString& name, int ms = 10000) {
        return QTest::qWaitFor([&] { return m_connection.interface()->isServiceRegistered(name).value(); }, ms);
    }
    // Remembers the process owning `name` (one the bus started for the test) to end it with the bus.
    void adopt(const QString& name) {
        const auto pid = m_connection.interface()->servicePid(name);
        if (pid.isValid() && pid.value() > 0) m_started.push_back(pid.value());
    }

private:
    ScratchDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_name;
    QDBusConnection m_connection{QString()};
    std::vector<qint64> m_started;
};

}  // namespace velto::test

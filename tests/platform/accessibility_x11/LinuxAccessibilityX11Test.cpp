// The AT-SPI client against the session's real accessibility bus and registry: what it remembers
// of the applications on the bus, and what it tells the registry when it goes.

#include "platform/linux/LinuxAccessibility.h"
#include "support/FixtureWindow.h"
#include "support/TestEnvironment.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto;

namespace {

bool inSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

template <class T>
T wait(QFuture<T> future) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 8000));
    return future.result();
}

using Applications = std::vector<std::pair<AccessibleElement, qint64>>;

Applications applications(LinuxAccessibility& a11y) {
    return wait(a11y.run([](AccessibleTree& t) { return t.applications(accessible::defaultTimeoutMs); }));
}

QString accessibilityBusAddress() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    return reply.arguments().isEmpty() ? QString() : reply.arguments().front().toString();
}

// The connections the registry sends "object:state-changed" events to (it keeps the name as
// "Object:StateChanged:").
QStringList stateListeners(const QDBusConnection& bus) {
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("GetRegisteredEvents")));
    QStringList out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
    const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString name, event;
        list.beginStructure();
        list >> name >> event;
        list.endStructure();
        if (event.startsWith(QLatin1String("Object:StateChanged"))) out << name;
    }
    list.endArray();
    return out;
}

}  // namespace

TEST(LinuxAccessibilityX11, TheProcessesOfApplicationsThatLeftTheBusAreForgotten) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    LinuxAccessibility a11y;
    QString left;
    {
        test::FixtureWindow window(test::Toolkit::gtk, "org.example.Left", "Sai");
        // The window joins the bus a moment after it shows.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (const auto& [root, pid] : applications(a11y))
                if (pid == window.pid()) left = root.bus;
            return !left.isEmpty();
        }, 10000));
    }
    Applications now;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        now = applications(a11y);
        return std::none_of(now.begin(), now.end(), [&](const auto& app) { return app.first.bus == left; });
    }, 10000));
    EXPECT_LE(a11y.knownProcessCount(), now.size());
}

TEST(LinuxAccessibilityX11, TheRegistryIsToldTheEventsStopWhenTheClientGoes) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    const QString address = accessibilityBusAddress();
    ASSERT_FALSE(address.isEmpty());
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("velto-test-registry"));
    ASSERT_TRUE(bus.isConnected());

    QProcess monitor;
    monitor.start("dbus-monitor", {"--address", address,
                                   "type='method_call',interface='org.a11y.atspi.Registry',member='DeregisterEvent'"});
    // It names itself on the bus once it listens.
    ASSERT_TRUE(monitor.waitForReadyRead(5000));
    QByteArray seen = monitor.readAll();

    const QStringList before = stateListeners(bus);
    auto a11y = std::make_unique<LinuxAccessibility>();
    a11y->startEvents();
    QString ours;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QString& name : stateListeners(bus))
            if (!before.contains(name)) ours = name;
        return !ours.isEmpty();
    }, 8000));

    a11y.reset();
    const QByteArray sender = "sender=" + ours.toUtf8() + " ";
    EXPECT_TRUE(QTest::qWaitFor([&] {
        seen += monitor.readAll();
        for (const QByteArray& line : seen.split('\n'))
            if (line.contains(sender) && line.contains("member=DeregisterEvent")) return true;
        return false;
    }, 5000)) << seen.toStdString();
    monitor.kill();
    monitor.waitForFinished(3000);
    QDBusConnection::disconnectFromBus(QStringLiteral("velto-test-registry"));
}

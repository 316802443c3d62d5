// Notifications through the application's own client and scheduler, to a stand-in notification
// server (python3-dbusmock) on the desktop session's bus.

#include "core/support/Clock.h"
#include "platform/linux/FreedesktopNotifier.h"
#include "support/DBusMock.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/notifications/SystemNotifier.h"
#include "system/permissions/PermissionsCenter.h"

#include <QDBusArgument>

#include <gtest/gtest.h>

using namespace velto;

namespace {
const QString path = QStringLiteral("/org/freedesktop/Notifications");

QVariantMap hintsOf(const QVariant& v) {
    if (v.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

struct Notifying {
    test::ScratchDir dir;
    ManualClock clock;
    FreedesktopNotifier server;
    PermissionsCenter permissions{&server, nullptr, nullptr, nullptr, nullptr, nullptr};
    SystemNotifier notifier{permissions, server, clock, dir.file("notifications.json"), std::nullopt};

    SendResult send(const QString& title, const QString& body, const QString& id) {
        std::optional<SendResult> result;
        notifier.send(title, body, id, [&](SendResult r) { result = r; });
        EXPECT_TRUE(test::waitFor([&] { return result.has_value(); }));
        return result.value_or(SendResult::failed("sem resposta"));
    }
};
}  // namespace

TEST(NotificationsX11, TheServerReceivesOurNotify) {
    test::DBusMock daemon("notification_daemon");
    Notifying n;
    EXPECT_EQ(n.send("Timer concluído", "Chá & <bolo>", "timer.1"), SendResult::delivered());
    EXPECT_EQ(n.send("Timer concluído", "De novo", "timer.1"), SendResult::delivered());

    const auto calls = daemon.methodCalls(path, "Notify");
    ASSERT_EQ(calls.size(), 2);
    const QVariantList& first = calls[0];
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0].toString(), QStringLiteral("Velto Deck"));
    EXPECT_EQ(first[1].toUInt(), 0u);
    EXPECT_EQ(first[3].toString(), QStringLiteral("Timer concluído"));
    // The server reads markup in bodies: the text shows as written.
    EXPECT_EQ(first[4].toString(), QStringLiteral("Chá &amp; &lt;bolo&gt;"));
    EXPECT_EQ(hintsOf(first[6]).value("sound-name").toString(), QStringLiteral("message-new-instant"));
    // The same identifier replaces the notification the server numbered.
    EXPECT_EQ(calls[1][1].toUInt(), 1u);
}

TEST(NotificationsX11, APlainTextServerGetsThePlainBodyAndAScheduledOneArrivesOnTime) {
    test::DBusMock daemon("notification_daemon", R"({"capabilities": "body"})");
    Notifying n;
    std::optional<SendResult> scheduled;
    n.notifier.schedule("task.7", "Lembrete", "Pagar <conta>", n.clock.now().addSecs(90),
                        [&](SendResult r) { scheduled = r; });
    ASSERT_TRUE(test::waitFor([&] { return scheduled.has_value(); }));
    EXPECT_EQ(*scheduled, SendResult::delivered());
    EXPECT_TRUE(daemon.methodCalls(path, "Notify").isEmpty());
    n.clock.advance(90);
    ASSERT_TRUE(test::waitFor([&] { return daemon.methodCalls(path, "Notify").size() == 1; }));
    EXPECT_EQ(daemon.methodCalls(path, "Notify")[0][4].toString(), QStringLiteral("Pagar <conta>"));
}

TEST(NotificationsX11, NoServerIsNoPermission) {
    Notifying n;
    EXPECT_EQ(n.send("T", "B", "x"), SendResult::notAuthorized());
    EXPECT_EQ(n.permissions.status(PermissionKind::notifications), PermissionStatus::restricted());
}

// The desktop's preferences changing while the application runs: the desktop portal announces
// them on the session bus.

#include "platform/linux/LinuxDesktopPreferences.h"
#include "support/X11Client.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Sent by another client of the session bus, as the desktop portal would.
void announce(const QString& group, const QString& key, const QString& variant) {
    ASSERT_EQ(test::run(QStringLiteral("dbus-send"),
                        {"--session", "--type=signal", "/org/freedesktop/portal/desktop",
                         "org.freedesktop.portal.Settings.SettingChanged", "string:" + group, "string:" + key,
                         "variant:" + variant}),
              0);
}
void announceScheme(uint value) {
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
             QStringLiteral("uint32:%1").arg(value));
}

}  // namespace

TEST(DesktopPreferencesX11, ThePortalsAnnouncementsChangeTheSchemeAndTheMotion) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    LinuxDesktopPreferences preferences;  // reads what the session states and starts listening
    announceScheme(1);
    ASSERT_TRUE(test::waitFor([&] { return preferences.colorScheme() == ColorScheme::dark; }));
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
             QStringLiteral("boolean:true"));
    ASSERT_TRUE(test::waitFor([&] { return !preferences.prefersReducedMotion(); }));
    QSignalSpy changes(&preferences, &DesktopPreferences::changed);

    announceScheme(2);
    ASSERT_TRUE(test::waitFor([&] { return preferences.colorScheme() == ColorScheme::light; }));
    EXPECT_EQ(changes.size(), 1);

    // Other settings and unreadable values change nothing; the same value is not announced again.
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), QStringLiteral("uint32:1"));
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), QStringLiteral("uint32:1"));
    announceScheme(2);
    announceScheme(1);
    ASSERT_TRUE(test::waitFor([&] { return preferences.colorScheme() == ColorScheme::dark; }));
    EXPECT_EQ(changes.size(), 2);

    // "No preference" reads as dark, as at start-up.
    announceScheme(2);
    ASSERT_TRUE(test::waitFor([&] { return preferences.colorScheme() == ColorScheme::light; }));
    announceScheme(0);
    ASSERT_TRUE(test::waitFor([&] { return preferences.colorScheme() == ColorScheme::dark; }));

    // Animations switched off on the desktop ask for reduced motion, and back.
    changes.clear();
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
             QStringLiteral("boolean:false"));
    ASSERT_TRUE(test::waitFor([&] { return preferences.prefersReducedMotion(); }));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(preferences.colorScheme(), ColorScheme::dark);
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
             QStringLiteral("uint32:1"));  // not a boolean: ignored
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
             QStringLiteral("boolean:true"));
    ASSERT_TRUE(test::waitFor([&] { return !preferences.prefersReducedMotion(); }));
    EXPECT_EQ(changes.size(), 2);
}

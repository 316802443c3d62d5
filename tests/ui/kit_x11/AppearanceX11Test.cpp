// The desktop's light or dark preference changing while the application runs: the desktop
// portal announces it on the session bus.

#include "support/X11Client.h"
#include "ui/kit/Appearance.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Sent by another client of the session bus, as the desktop portal would.
void announce(const QString& group, const QString& key, uint value) {
    ASSERT_EQ(test::run(QStringLiteral("dbus-send"),
                        {"--session", "--type=signal", "/org/freedesktop/portal/desktop",
                         "org.freedesktop.portal.Settings.SettingChanged", "string:" + group, "string:" + key,
                         QStringLiteral("variant:uint32:%1").arg(value)}),
              0);
}

}  // namespace

TEST(AppearanceX11, ThePortalsAnnouncementChangesThePreference) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    kit::loadDesktopAppearance();  // reads what the session states and starts listening
    kit::setDesktopColorScheme(ColorScheme::dark);
    QSignalSpy changes(&kit::DesktopAppearance::shared(), &kit::DesktopAppearance::changed);

    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(test::waitFor([] { return kit::desktopColorScheme() == ColorScheme::light; }));
    EXPECT_EQ(changes.size(), 1);

    // Other settings and unreadable values change nothing; the same value is not announced again.
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 1);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(test::waitFor([] { return kit::desktopColorScheme() == ColorScheme::dark; }));
    EXPECT_EQ(changes.size(), 2);

    // "No preference" reads as dark, as at start-up.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(test::waitFor([] { return kit::desktopColorScheme() == ColorScheme::light; }));
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    ASSERT_TRUE(test::waitFor([] { return kit::desktopColorScheme() == ColorScheme::dark; }));
}

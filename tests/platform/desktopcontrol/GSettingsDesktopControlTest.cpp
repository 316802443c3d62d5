#include "platform/linux/GSettingsDesktopControl.h"
#include "support/PrivateGSettings.h"

#include <QProcess>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The desktop's interface and dock schemas, the way the desktop installs them; no schema of
// desktop icons, as on a desktop that draws none.
constexpr char schemas[] = R"(<schemalist>
  <enum id="org.gnome.desktop.GDesktopColorScheme">
    <value nick="default" value="0"/>
    <value nick="prefer-dark" value="1"/>
    <value nick="prefer-light" value="2"/>
  </enum>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="color-scheme" enum="org.gnome.desktop.GDesktopColorScheme"><default>'default'</default></key>
  </schema>
  <schema id="org.gnome.shell.extensions.dash-to-dock" path="/org/gnome/shell/extensions/dash-to-dock/">
    <key name="dock-fixed" type="b"><default>true</default></key>
  </schema>
</schemalist>
)";

const bool prepared = [] {
    static test::PrivateGSettings made(schemas);
    return made.compiled;
}();

// What the desktop's own tool reads back.
QString gsettingsGet(const QString& schema, const QString& key) {
    QProcess tool;
    tool.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    tool.waitForFinished(5000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(GSettingsDesktopControl, FlipsDarkModeAndTheDockAsTheDesktopToolReadsThem) {
    ASSERT_TRUE(prepared);
    GSettingsDesktopControl control;
    EXPECT_EQ(control.state(DesktopSetting::darkMode), false);
    EXPECT_EQ(control.state(DesktopSetting::dockHiding), false);  // fixed by default

    ASSERT_TRUE(control.set(DesktopSetting::darkMode, true).has_value());
    EXPECT_EQ(gsettingsGet("org.gnome.desktop.interface", "color-scheme"), "'prefer-dark'");
    EXPECT_EQ(control.state(DesktopSetting::darkMode), true);
    ASSERT_TRUE(control.set(DesktopSetting::darkMode, false).has_value());
    EXPECT_EQ(gsettingsGet("org.gnome.desktop.interface", "color-scheme"), "'default'");

    // Hiding is the dock no longer fixed.
    ASSERT_TRUE(control.set(DesktopSetting::dockHiding, true).has_value());
    EXPECT_EQ(gsettingsGet("org.gnome.shell.extensions.dash-to-dock", "dock-fixed"), "false");
    EXPECT_EQ(control.state(DesktopSetting::dockHiding), true);

    // Another client's change is read, not a copy of ours (once the settings' file monitor saw it).
    ASSERT_EQ(QProcess::execute("gsettings", {"set", "org.gnome.shell.extensions.dash-to-dock", "dock-fixed", "true"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return control.state(DesktopSetting::dockHiding) == false; }, 5000));
}

TEST(GSettingsDesktopControl, AMissingSchemaLeavesTheSettingUnavailableAndItsChangeFails) {
    ASSERT_TRUE(prepared);
    GSettingsDesktopControl control;
    EXPECT_EQ(control.state(DesktopSetting::desktopIcons), std::nullopt);
    const auto changed = control.set(DesktopSetting::desktopIcons, false);
    ASSERT_FALSE(changed.has_value());
    EXPECT_EQ(changed.error(), "Indisponível neste ambiente");
}

// The System module in the running application, reached as a user reaches it (a click on the
// notch, then on its tab), over the real desktop components of the session: its PulseAudio null
// sink, and stand-ins of UPower, NetworkManager and BlueZ on the session's second bus. The
// pictures are written beside the test binary (tests/system_x11/): dark and light, with a low
// battery, a charging one and none, and the header's battery badge.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/settings/SettingsStore.h"
#include "support/DBusMock.h"
#include "support/DesktopLaunch.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/system/SystemView.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/BatteryBadge.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/NotchRootView.h"
#include "ui/panel/VolumeControl.h"

#include <QDBusObjectPath>

#include <xcb/xtest.h>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("system_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

// A machine with a battery, Wi-Fi, Bluetooth with a headset, and a mouse that reports its level.
struct Devices {
    test::DBusMock upower{"upower"};
    test::DBusMock nm{"networkmanager"};
    test::DBusMock bluez{"bluez5"};
    QString battery;

    Devices() {
        battery = upower.mock(upowerPath, "AddDischargingBattery", {"bat0", "Bateria", 15.0, qint64(2700)})
                      .value(0)
                      .toString();
        upower.set(upowerPath, "org.freedesktop.UPower", "OnBattery", true);
        const QString mouse =
            upower.mock(upowerPath, "AddDischargingBattery", {"mouse", "Mouse sem fio", 18.0, qint64(0)}).value(0).toString();
        upower.mock(upowerPath, "SetDeviceProperties",
                    {QVariant::fromValue(QDBusObjectPath(mouse)),
                     QVariant::fromValue(QVariantMap{{"Type", 5u}, {"PowerSupply", false}})});
        const QString wifi = nm.mock(nmPath, "AddWiFiDevice", {"wifi0", "wlan0", 100u}).value(0).toString();
        const QString ap = nm.mock(nmPath, "AddAccessPoint",
                                   {wifi, "ap0", "Casa", "00:23:F8:7E:12:BB", 2, 2425u, 5400u,
                                    QVariant::fromValue(uchar(82)), 0u})
                               .value(0)
                               .toString();
        const QString connection = nm.mock(nmPath, "AddWiFiConnection", {wifi, "conn0", "Casa", ""}).value(0).toString();
        nm.mock(nmPath, "AddActiveConnection", {QStringList{wifi}, connection, ap, "active0", 2u});
        bluez.mock("/", "AddAdapter", {"hci0", "Notebook"});
        bluez.mock("/", "AddDevice", {"hci0", "11:22:33:44:55:66", "Fones de ouvido"});
        bluez.mock("/", "ConnectDevice", {"hci0", "11:22:33:44:55:66"});
        bluez.call("/org/bluez/hci0/dev_11_22_33_44_55_66", "org.freedesktop.DBus.Mock", "AddProperties",
                   {"org.bluez.Battery1", QVariant::fromValue(QVariantMap{{"Percentage", QVariant::fromValue(uchar(64))}})});
    }
    void charging() {
        upower.mock(upowerPath, "RemoveDevice", {QVariant::fromValue(QDBusObjectPath(battery))});
        battery = upower.mock(upowerPath, "AddChargingBattery", {"bat1", "Bateria", 64.0, qint64(3900)}).value(0).toString();
        upower.set(upowerPath, "org.freedesktop.UPower", "OnBattery", false);
    }
    void noBattery() { upower.mock(upowerPath, "RemoveDevice", {QVariant::fromValue(QDBusObjectPath(battery))}); }
};

void pactl(const QStringList& args) { ASSERT_EQ(test::run("pactl", args), 0); }

}  // namespace

class SystemInNotch : public ::testing::TestWithParam<const char*> {};

TEST_P(SystemInNotch, TheMachinesStateInTheThemeWithEachBatteryState) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    pactl({"set-sink-volume", "velto_null", "60%"});
    pactl({"set-sink-mute", "velto_null", "0"});
    Devices devices;
    test::SessionApplication app(theme);
    SystemView* view = app.openModule<SystemView>(QStringLiteral("system"));
    ASSERT_NE(view, nullptr);

    // The tiles over the real components.
    ASSERT_TRUE(test::waitFor([&] { return view->networkTile()->tile().title == QString::fromUtf8("Wi\u2011Fi"); }));
    EXPECT_EQ(view->networkTile()->tile().subtitle, QString::fromUtf8("Wi\u2011Fi ligado"));
    EXPECT_EQ(view->batteryTile()->tile().title, QStringLiteral("15%"));
    EXPECT_EQ(view->batteryTile()->tile().symbol, QStringLiteral("battery.25percent"));
    EXPECT_EQ(view->batteryTile()->tile().subtitle, QStringLiteral("Na bateria · resta 45 min"));
    ASSERT_TRUE(test::waitFor([&] { return view->bluetoothTile()->tile().subtitle == QStringLiteral("Ligado"); }));
    ASSERT_EQ(view->accessoryRows().size(), 2u);
    EXPECT_EQ(view->accessoryRows()[0]->battery()->text(), QStringLiteral("64%"));
    EXPECT_EQ(view->accessoryRows()[1]->battery()->text(), QStringLiteral("18%"));
    EXPECT_EQ(view->volumeControl()->outputName()->text(), QString::fromUtf8("Saída de teste"));
    EXPECT_NEAR(view->volumeControl()->slider()->value(), 0.6, 0.001);
    EXPECT_EQ(view->microphoneTile()->tile().subtitle, QStringLiteral("Livre"));
    EXPECT_EQ(view->cameraTile()->tile().subtitle, QStringLiteral("Livre"));

    // The header's badge: low, in the warning colour.
    auto* panel = test::findIn<ExpandedContent>(app.root());
    ASSERT_TRUE(panel && panel->batteryBadge() && panel->batteryBadge()->current());
    EXPECT_TRUE(panel->batteryBadge()->isVisible());
    EXPECT_EQ(panel->batteryBadge()->current()->text, QStringLiteral("15%"));
    EXPECT_TRUE(panel->batteryBadge()->current()->warning);
    screenshot(theme + "-1-low-battery");

    // A change made elsewhere moves the slider.
    pactl({"set-sink-volume", "velto_null", "25%"});
    ASSERT_TRUE(test::waitFor([&] { return std::abs(view->volumeControl()->slider()->value() - 0.25) < 0.001; }));

    devices.charging();
    ASSERT_TRUE(test::waitFor([&] { return view->batteryTile()->tile().title == QStringLiteral("64%"); }, 5000));
    EXPECT_EQ(view->batteryTile()->tile().subtitle, QStringLiteral("Carregando · cheia em 1 h 5 min"));
    QTest::qWait(300);
    screenshot(theme + "-2-charging");

    // The badge reads the battery when the panel opens (and each minute while open).
    ASSERT_EQ(test::run("xdotool", {"key", "Escape"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return !app.delegate->services()->commands().isPanelOpen(); }));
    test::SessionApplication::pointerTo(300, 600);
    QTest::qWait(300);
    view = app.openModule<SystemView>(QStringLiteral("system"));
    ASSERT_NE(view, nullptr);
    panel = test::findIn<ExpandedContent>(app.root());
    ASSERT_TRUE(panel && panel->batteryBadge() && panel->batteryBadge()->current());
    EXPECT_EQ(panel->batteryBadge()->current()->symbol, QStringLiteral("battery.100percent.bolt"));
    EXPECT_EQ(panel->batteryBadge()->toolTip(), QStringLiteral("Carregando"));
    screenshot(theme + "-2b-charging-badge");

    devices.noBattery();
    devices.nm.mock(nmPath, "SetProperty",
                    {nmPath, "org.freedesktop.NetworkManager", "WirelessEnabled", QVariant::fromValue(QDBusVariant(false))});
    ASSERT_TRUE(test::waitFor([&] { return view->batteryTile()->tile().title == QStringLiteral("Sem bateria"); }, 5000));
    ASSERT_TRUE(test::waitFor(
        [&] { return view->networkTile()->tile().subtitle == QString::fromUtf8("Wi\u2011Fi desligado"); }, 5000));
    EXPECT_EQ(view->batteryTile()->tile().subtitle, QStringLiteral("Ligado na energia"));
    QTest::qWait(300);
    screenshot(theme + "-3-no-battery");
}

INSTANTIATE_TEST_SUITE_P(Themes, SystemInNotch, ::testing::Values("dark", "light"));

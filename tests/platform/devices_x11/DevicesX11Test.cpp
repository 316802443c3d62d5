// The device readers against stand-ins of UPower, BlueZ, NetworkManager and logind
// (python3-dbusmock) on the desktop session's second bus.

#include "platform/linux/FreedesktopNotifier.h"
#include "platform/linux/LinuxDeviceState.h"
#include "platform/linux/LinuxNetworkPath.h"
#include "platform/linux/LinuxResumeEvents.h"
#include "support/DBusMock.h"
#include "support/X11Client.h"

#include <QDBusObjectPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerDevice = QStringLiteral("org.freedesktop.UPower.Device");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString nmInterface = QStringLiteral("org.freedesktop.NetworkManager");
}  // namespace

TEST(DevicesX11, WithoutTheServicesEveryAnswerIsNeutral) {
    LinuxDeviceState devices;
    EXPECT_FALSE(devices.battery());
    EXPECT_TRUE(devices.accessories().empty());
    EXPECT_FALSE(devices.isWiFiPoweredOn());
    EXPECT_FALSE(devices.isBluetoothAvailable());
    devices.watchBluetooth();
    EXPECT_EQ(devices.bluetoothState(), BluetoothState::unsupported);
    FreedesktopNotifier notifier;
    EXPECT_TRUE(notifier.isAvailable());
    EXPECT_FALSE(notifier.serverAnswers());
}

TEST(DevicesX11, TheBatteryFromUPower) {
    test::DBusMock upower("upower");
    LinuxDeviceState devices;
    EXPECT_FALSE(devices.battery());  // a desktop: only the display device

    upower.mock(upowerPath, "AddAC", {"ac", "Adaptador"});
    const QString battery = upower.mock(upowerPath, "AddDischargingBattery",
                                        {"bat0", "Bateria", 47.9, qint64(5700)})
                                .value(0)
                                .toString();
    upower.set(upowerPath, "org.freedesktop.UPower", "OnBattery", true);
    // What UPower reported is kept until it announces a change; the change shows from the next
    // turn of the event loop.
    EXPECT_TRUE(test::waitFor([&] { return devices.battery() == BatteryInfo{47, false, false, 95}; }));

    upower.mock(upowerPath, "RemoveDevice", {QVariant::fromValue(QDBusObjectPath(battery))});
    upower.mock(upowerPath, "AddChargingBattery", {"bat1", "Bateria", 5.0, qint64(3900)});
    upower.set(upowerPath, "org.freedesktop.UPower", "OnBattery", false);
    EXPECT_TRUE(test::waitFor([&] { return devices.battery() == BatteryInfo{5, true, true, 65}; }));
    // Nothing announced: nothing asked.
    const int before = upower.methodCalls(upowerPath, "EnumerateDevices").size();
    for (int i = 0; i < 5; ++i) (void)devices.battery();
    EXPECT_EQ(upower.methodCalls(upowerPath, "EnumerateDevices").size(), before);
}

TEST(DevicesX11, AccessoriesFromBlueZThenUPower) {
    test::DBusMock bluez("bluez5");
    test::DBusMock upower("upower");
    LinuxDeviceState devices;
    bluez.mock("/", "AddAdapter", {"hci0", "Notebook"});
    bluez.mock("/", "AddDevice", {"hci0", "11:22:33:44:55:66", "Fones"});
    bluez.mock("/", "AddDevice", {"hci0", "11:22:33:44:55:77", "Teclado desligado"});
    bluez.mock("/", "ConnectDevice", {"hci0", "11:22:33:44:55:66"});
    bluez.call("/org/bluez/hci0/dev_11_22_33_44_55_66", "org.freedesktop.DBus.Mock", "AddProperties",
               {"org.bluez.Battery1", QVariant::fromValue(QVariantMap{{"Percentage", QVariant::fromValue(uchar(80))}})});
    const QString mouse = upower.mock(upowerPath, "AddDischargingBattery", {"mouse", "Mouse", 18.0, qint64(0)})
                              .value(0)
                              .toString();
    upower.mock(upowerPath, "SetDeviceProperties",
                {QVariant::fromValue(QDBusObjectPath(mouse)),
                 QVariant::fromValue(QVariantMap{{"Type", 5u}, {"PowerSupply", false}})});
    const std::vector<AccessoryInfo> expected = {{"Fones", 80}, {"Mouse", 18}};
    EXPECT_EQ(devices.accessories(), expected);
}

TEST(DevicesX11, BluetoothIsFollowedByItsSignals) {
    test::DBusMock bluez("bluez5");
    LinuxDeviceState devices;
    EXPECT_TRUE(devices.isBluetoothAvailable());
    QSignalSpy changed(&devices, &DeviceState::bluetoothStateChanged);
    devices.watchBluetooth();
    EXPECT_EQ(devices.bluetoothState(), BluetoothState::unsupported);  // no adapter

    bluez.mock("/", "AddAdapter", {"hci0", "Notebook"});
    ASSERT_TRUE(test::waitFor([&] { return devices.bluetoothState() == BluetoothState::poweredOn; }));
    bluez.set("/org/bluez/hci0", "org.bluez.Adapter1", "Powered", false);
    ASSERT_TRUE(test::waitFor([&] { return devices.bluetoothState() == BluetoothState::poweredOff; }));
    bluez.stop();
    ASSERT_TRUE(test::waitFor([&] { return devices.bluetoothState() == BluetoothState::unsupported; }));
    EXPECT_GE(changed.count(), 4);
}

TEST(DevicesX11, TheLinkAndTheWiFiRadioFromNetworkManager) {
    test::DBusMock nm("networkmanager");
    LinuxNetworkPath path;
    LinuxDeviceState devices;
    EXPECT_EQ(path.link(), NetworkLink::offline);  // not started
    path.start();
    EXPECT_EQ(path.link(), NetworkLink::other);  // connected, no connection of a known kind
    EXPECT_FALSE(devices.isWiFiPoweredOn());      // no Wi-Fi device

    const QString wifi = nm.mock(nmPath, "AddWiFiDevice", {"wifi0", "wlan0", 100u}).value(0).toString();
    const QString ap = nm.mock(nmPath, "AddAccessPoint",
                               {wifi, "ap0", "Casa", "00:23:F8:7E:12:BB", 2, 2425u, 5400u, QVariant::fromValue(uchar(82)), 0u})
                           .value(0)
                           .toString();
    const QString connection = nm.mock(nmPath, "AddWiFiConnection", {wifi, "conn0", "Casa", ""}).value(0).toString();
    nm.mock(nmPath, "AddActiveConnection", {QStringList{wifi}, connection, ap, "active0", 2u});
    ASSERT_TRUE(test::waitFor([&] { return path.link() == NetworkLink::wifi; }));
    EXPECT_TRUE(test::waitFor([&] { return devices.isWiFiPoweredOn() == std::optional<bool>(true); }));

    nm.mock(nmPath, "SetProperty", {nmPath, nmInterface, "WirelessEnabled", QVariant::fromValue(QDBusVariant(false))});
    EXPECT_TRUE(test::waitFor([&] { return devices.isWiFiPoweredOn() == std::optional<bool>(false); }));

    nm.mock(nmPath, "SetGlobalConnectionState", {20u});  // disconnected
    ASSERT_TRUE(test::waitFor([&] { return path.link() == NetworkLink::offline; }));
}

TEST(DevicesX11, WakingIsLogindsPrepareForSleepEnding) {
    {
        LinuxResumeEvents absent;
        absent.start();  // no logind: listening, and nothing ever comes
    }
    test::DBusMock logind("logind");
    LinuxResumeEvents events;
    QSignalSpy woke(&events, &ResumeEvents::woke);
    const QString path = QStringLiteral("/org/freedesktop/login1");
    auto prepare = [&](bool sleeping) {
        logind.mock(path, "EmitSignal", {"org.freedesktop.login1.Manager", "PrepareForSleep", "b", QVariantList{sleeping}});
    };
    prepare(false);  // before start(): not heard
    events.start();
    events.start();  // once: a second start does not double the reports
    prepare(true);
    prepare(false);
    ASSERT_TRUE(test::waitFor([&] { return woke.size() >= 1; }));
    // One more signal as a marker: whatever the bus still held has arrived with it.
    prepare(false);
    ASSERT_TRUE(test::waitFor([&] { return woke.size() >= 2; }));
    QTest::qWait(100);
    EXPECT_EQ(woke.size(), 2) << "going to sleep is no wake, and each wake is told once";
}

#include "platform/linux/FreedesktopNotifier.h"
#include "platform/linux/LinuxDeviceState.h"
#include "platform/linux/LinuxNetworkPath.h"
#include "platform/linux/ProcCameraScan.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace velto;
using linuxdevices::PowerDevice;

namespace {
PowerDevice batteryDevice(double percent, uint state, qint64 toFull = 0, qint64 toEmpty = 0) {
    PowerDevice d;
    d.model = QStringLiteral("Bateria");
    d.type = 2;
    d.powerSupply = true;
    d.percentage = percent;
    d.state = state;
    d.timeToFull = toFull;
    d.timeToEmpty = toEmpty;
    return d;
}
}  // namespace

TEST(UPowerBattery, TheMachinesBatteryAsTheMachineShowsIt) {
    PowerDevice lineAc;
    lineAc.type = 1;
    lineAc.powerSupply = true;
    PowerDevice mouse;
    mouse.type = 5;
    mouse.model = QStringLiteral("Mouse");
    mouse.percentage = 30;
    PowerDevice emptyBay = batteryDevice(0, 0);
    emptyBay.present = false;

    struct Case {
        const char* name;
        std::vector<PowerDevice> devices;
        bool onBattery;
        std::optional<BatteryInfo> expected;
    };
    const Case cases[] = {
        {"no battery", {lineAc, mouse}, false, std::nullopt},
        {"an empty bay", {emptyBay}, false, std::nullopt},
        {"percent is cut", {batteryDevice(99.99, 2, 0, 5700)}, true, BatteryInfo{99, false, false, 95}},
        {"47", {lineAc, batteryDevice(47, 2, 0, 5700)}, true, BatteryInfo{47, false, false, 95}},
        {"charging, no time to full", {batteryDevice(60, 1, -1, 300)}, false, BatteryInfo{60, true, true, {}}},
        {"charging 65 min", {batteryDevice(60, 1, 3900, 0)}, false, BatteryInfo{60, true, true, 65}},
        {"empty in 0 s", {batteryDevice(10, 2, 0, 0)}, true, BatteryInfo{10, false, false, {}}},
        {"under a minute", {batteryDevice(10, 2, 0, 59)}, true, BatteryInfo{10, false, false, {}}},
        {"full on mains, not charging", {batteryDevice(100, 4, 0, 7200)}, false, BatteryInfo{100, false, true, 120}},
        {"the first battery wins", {batteryDevice(30, 2), batteryDevice(80, 2)}, true, BatteryInfo{30, false, false, {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(linuxdevices::battery(c.devices, c.onBattery), c.expected) << c.name;
}

TEST(UPowerBattery, ReadsTheServicesProperties) {
    const QVariantMap props{{"Type", 2u}, {"PowerSupply", true}, {"Percentage", 12.7}, {"State", 1u},
                            {"TimeToFull", qint64(600)}, {"Model", QStringLiteral("BAT0")}};
    const PowerDevice d = linuxdevices::powerDevice(props);
    EXPECT_EQ(d.type, 2u);
    EXPECT_TRUE(d.powerSupply);
    EXPECT_TRUE(d.present);  // absent means present
    EXPECT_DOUBLE_EQ(d.percentage, 12.7);
    EXPECT_EQ(d.timeToFull, 600);
    EXPECT_EQ(d.model, QStringLiteral("BAT0"));
}

TEST(Accessories, BluetoothFirstEachNameOnce) {
    using linuxdevices::BluetoothDevice;
    const std::vector<BluetoothDevice> bluetooth = {
        {QStringLiteral("Fones"), true, 80},
        {QStringLiteral("Teclado antigo"), false, 50},  // not connected
        {QString(), true, 10},                          // nameless
        {QStringLiteral("Mouse"), true, std::nullopt},
    };
    PowerDevice upowerMouse;
    upowerMouse.type = 5;
    upowerMouse.model = QStringLiteral("Mouse");
    upowerMouse.percentage = 42.9;
    PowerDevice pen;
    pen.type = 13;
    pen.model = QStringLiteral("Caneta");
    pen.percentage = 15.5;
    const auto list = linuxdevices::accessories(bluetooth, {upowerMouse, batteryDevice(50, 2), pen});
    const std::vector<AccessoryInfo> expected = {
        {QStringLiteral("Fones"), 80},
        {QStringLiteral("Mouse"), std::nullopt},
        {QStringLiteral("Caneta"), 15},
    };
    EXPECT_EQ(list, expected);
}

TEST(BluetoothAdapter, PowerOrWhyThereIsNone) {
    dbus::ManagedObjects objects;
    EXPECT_EQ(linuxdevices::adapterState(objects), BluetoothState::unsupported);
    objects.insert(QDBusObjectPath("/org/bluez/hci0"), {{"org.bluez.Adapter1", {{"Powered", false}}}});
    EXPECT_EQ(linuxdevices::adapterState(objects), BluetoothState::poweredOff);
    objects[QDBusObjectPath("/org/bluez/hci0")]["org.bluez.Adapter1"]["Powered"] = true;
    EXPECT_EQ(linuxdevices::adapterState(objects), BluetoothState::poweredOn);
    EXPECT_EQ(linuxdevices::failedState("org.freedesktop.DBus.Error.AccessDenied"), BluetoothState::unauthorized);
    EXPECT_EQ(linuxdevices::failedState("org.freedesktop.DBus.Error.ServiceUnknown"), BluetoothState::unsupported);
    EXPECT_EQ(linuxdevices::failedState("org.freedesktop.DBus.Error.NoReply"), BluetoothState::unknown);
}

TEST(NetworkLink, NetworkManagerStateAndConnections) {
    EXPECT_EQ(linuxnetwork::fromNetworkManager(50, {"802-11-wireless"}), NetworkLink::offline);  // local only
    EXPECT_EQ(linuxnetwork::fromNetworkManager(70, {"802-3-ethernet", "802-11-wireless"}), NetworkLink::wifi);
    EXPECT_EQ(linuxnetwork::fromNetworkManager(60, {"802-3-ethernet"}), NetworkLink::ethernet);
    EXPECT_EQ(linuxnetwork::fromNetworkManager(70, {"vpn"}), NetworkLink::other);
}

TEST(NetworkLink, TheKernelsDefaultRoute) {
    const QByteArray v4 =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    EXPECT_EQ(linuxnetwork::defaultRouteInterface(v4, {}), QStringLiteral("wlan0"));
    const QByteArray v6 =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
        "00000400 00000001 00000000 00000003 enp3s0\n";
    EXPECT_EQ(linuxnetwork::defaultRouteInterface(v4.left(v4.indexOf("wlan0")), v6), QStringLiteral("enp3s0"));
    EXPECT_EQ(linuxnetwork::defaultRouteInterface({}, {}), QString());

    test::ScratchDir net;
    QDir(net.path()).mkpath("wlan0/wireless");
    QDir(net.path()).mkpath("eth0/device");
    test::writeAll(net.file("eth0/type"), "1\n");
    test::writeAll(net.file("tun0/type"), "65534\n");
    EXPECT_EQ(linuxnetwork::interfaceKind(net.path(), "wlan0"), NetworkLink::wifi);
    EXPECT_EQ(linuxnetwork::interfaceKind(net.path(), "eth0"), NetworkLink::ethernet);
    EXPECT_EQ(linuxnetwork::interfaceKind(net.path(), "tun0"), NetworkLink::other);
}

TEST(Notifications, BodiesForMarkupServersShowAsWritten) {
    EXPECT_EQ(freedesktopnotify::escapeBody("Tom & Jerry <3 \"ok\""), QStringLiteral("Tom &amp; Jerry &lt;3 \"ok\""));
}

TEST(CameraScan, FindsAFileHeldOpenByAProcess) {
    test::ScratchDir dir;
    const QString node = dir.file("video0");
    test::writeAll(node, "");
    const QByteArray prefix = QFile::encodeName(dir.file("video"));
    EXPECT_FALSE(proccamera::anyOpenWithPrefix(prefix));
    const int fd = ::open(QFile::encodeName(node).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(proccamera::anyOpenWithPrefix(prefix));
    ::close(fd);
    EXPECT_FALSE(proccamera::anyOpenWithPrefix(prefix));

    QDir(dir.path()).mkpath("dev");
    test::writeAll(dir.file("dev/video1"), "");
    test::writeAll(dir.file("dev/video0"), "");
    test::writeAll(dir.file("dev/vcs"), "");
    EXPECT_EQ(proccamera::videoNodes(dir.file("dev")), (QStringList{dir.file("dev/video0"), dir.file("dev/video1")}));
}

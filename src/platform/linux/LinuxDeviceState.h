#pragma once

#include "platform/DeviceState.h"
#include "platform/linux/DBusCalls.h"

#include <QDBusConnection>
#include <QHash>

#include <vector>

namespace velto {

// What the system services report, as plain values (the rules below are tested on their own).
namespace linuxdevices {

// One UPower device.
struct PowerDevice {
    QString model;
    uint type = 0;  // 1 line power, 2 battery, 5 mouse, 6 keyboard, ...
    bool powerSupply = false;
    bool present = true;
    double percentage = 0;
    uint state = 0;  // 1 charging, 2 discharging, 4 fully charged, ...
    qint64 timeToFull = 0;   // seconds
    qint64 timeToEmpty = 0;  // seconds
};
PowerDevice powerDevice(const QVariantMap& properties);

// The first battery that powers the machine (not the combined display device): percent cut,
// charging in state 1, on mains power when UPower is not on battery, minutes from the seconds
// left, none unless at least one.
std::optional<BatteryInfo> battery(const std::vector<PowerDevice>& devices, bool onBattery);

// One BlueZ device.
struct BluetoothDevice {
    QString name;
    bool connected = false;
    std::optional<int> batteryPercent;
};
std::vector<BluetoothDevice> bluetoothDevices(const dbus::ManagedObjects& objects);

// Connected Bluetooth devices, then UPower's peripherals; each name once (the first wins),
// nameless ones left out.
std::vector<AccessoryInfo> accessories(const std::vector<BluetoothDevice>& bluetooth,
                                       const std::vector<PowerDevice>& power);

// The first adapter's power; no adapter is unsupported.
BluetoothState adapterState(const dbus::ManagedObjects& objects);
// The state for a failed BlueZ call, by the error's name.
BluetoothState failedState(const QString& errorName);

}  // namespace linuxdevices

// UPower for the battery and peripherals, BlueZ for Bluetooth and its accessories, NetworkManager
// for the Wi-Fi radio, all on the system bus (DBUS_SYSTEM_BUS_ADDRESS when set). Every call is
// time-boxed. What a service reported is kept until it announces a change (or comes or goes), so
// reading an unchanged machine costs nothing; a change shows from the next turn of the event loop.
class LinuxDeviceState final : public DeviceState {
    Q_OBJECT
public:
    explicit LinuxDeviceState(QObject* parent = nullptr);
    explicit LinuxDeviceState(const QDBusConnection& bus, QObject* parent = nullptr);

    std::optional<BatteryInfo> battery() override;
    std::vector<AccessoryInfo> accessories() override;
    std::optional<bool> isWiFiPoweredOn() override;
    bool isBluetoothAvailable() override;
    void watchBluetooth() override;
    std::optional<BluetoothState> bluetoothState() const override { return m_bluetooth; }

private Q_SLOTS:
    void readBluetooth();
    void upowerChanged();
    void bluezChanged();
    void networkChanged();

private:
    struct PowerReading {
        bool onBattery = false;
        std::vector<linuxdevices::PowerDevice> devices;
    };
    struct BluezReading {
        std::optional<dbus::ManagedObjects> objects;
        QString error;  // when there are none
    };
    struct NetworkReading {
        std::optional<bool> wifiPower;
    };
    void follow();
    const PowerReading& power();
    const BluezReading& bluezObjects();

    QDBusConnection m_bus;
    bool m_following = false;
    bool m_watching = false;
    std::optional<BluetoothState> m_bluetooth;
    std::optional<PowerReading> m_upower;
    std::optional<BluezReading> m_bluez;
    std::optional<NetworkReading> m_network;
    QHash<QString, uint> m_nmDeviceTypes;  // a device's type never changes
};

}  // namespace velto

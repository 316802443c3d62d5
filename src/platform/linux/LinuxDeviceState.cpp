#include "platform/linux/LinuxDeviceState.h"

#include <QDBusArgument>
#include <QDBusServiceWatcher>

#include <cmath>
#include <set>

namespace velto {

namespace {
const QString upower = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerDevice = QStringLiteral("org.freedesktop.UPower.Device");
const QString bluez = QStringLiteral("org.bluez");
const QString bluezAdapter = QStringLiteral("org.bluez.Adapter1");
const QString bluezDevice = QStringLiteral("org.bluez.Device1");
const QString bluezBattery = QStringLiteral("org.bluez.Battery1");
const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString nmDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
constexpr uint nmWiFiType = 2;
}  // namespace

namespace linuxdevices {

PowerDevice powerDevice(const QVariantMap& p) {
    PowerDevice d;
    d.model = dbus::stringOf(p, QStringLiteral("Model"));
    d.type = uint(dbus::intOf(p, QStringLiteral("Type")));
    d.powerSupply = dbus::boolOf(p, QStringLiteral("PowerSupply"));
    d.present = dbus::boolOf(p, QStringLiteral("IsPresent"), true);
    d.percentage = dbus::doubleOf(p, QStringLiteral("Percentage"));
    d.state = uint(dbus::intOf(p, QStringLiteral("State")));
    d.timeToFull = dbus::intOf(p, QStringLiteral("TimeToFull"));
    d.timeToEmpty = dbus::intOf(p, QStringLiteral("TimeToEmpty"));
    return d;
}

std::optional<BatteryInfo> battery(const std::vector<PowerDevice>& devices, bool onBattery) {
    for (const PowerDevice& d : devices) {
        // An empty battery bay is listed too; it is no battery.
        if (d.type != 2 || !d.powerSupply || !d.present) continue;
        BatteryInfo info;
        info.percent = int(std::trunc(d.percentage));
        info.isCharging = d.state == 1;
        info.isOnAC = !onBattery;
        const qint64 minutes = (info.isCharging ? d.timeToFull : d.timeToEmpty) / 60;
        if (minutes >= 1) info.minutesRemaining = int(minutes);
        return info;
    }
    return std::nullopt;
}

std::vector<BluetoothDevice> bluetoothDevices(const dbus::ManagedObjects& objects) {
    std::vector<BluetoothDevice> out;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        const auto device = it->constFind(bluezDevice);
        if (device == it->constEnd()) continue;
        BluetoothDevice d;
        d.name = dbus::stringOf(*device, QStringLiteral("Alias"));
        if (d.name.isEmpty()) d.name = dbus::stringOf(*device, QStringLiteral("Name"));
        d.connected = dbus::boolOf(*device, QStringLiteral("Connected"));
        const auto level = it->constFind(bluezBattery);
        if (level != it->constEnd() && level->contains(QStringLiteral("Percentage")))
            d.batteryPercent = int(dbus::intOf(*level, QStringLiteral("Percentage")));
        out.push_back(d);
    }
    return out;
}

std::vector<AccessoryInfo> accessories(const std::vector<BluetoothDevice>& bluetooth,
                                       const std::vector<PowerDevice>& power) {
    std::vector<AccessoryInfo> out;
    std::set<QString> taken;
    auto add = [&](const QString& name, std::optional<int> percent) {
        if (name.isEmpty() || !taken.insert(name).second) return;
        out.push_back({name, percent});
    };
    for (const BluetoothDevice& d : bluetooth)
        if (d.connected) add(d.name, d.batteryPercent);
    for (const PowerDevice& d : power) {
        if (d.powerSupply || d.type == 1 || !d.present) continue;
        add(d.model, int(std::trunc(d.percentage)));
    }
    return out;
}

BluetoothState adapterState(const dbus::ManagedObjects& objects) {
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        const auto adapter = it->constFind(bluezAdapter);
        if (adapter == it->constEnd()) continue;
        return dbus::boolOf(*adapter, QStringLiteral("Powered")) ? BluetoothState::poweredOn
                                                                 : BluetoothState::poweredOff;
    }
    return BluetoothState::unsupported;
}

BluetoothState failedState(const QString& errorName) {
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")) return BluetoothState::unauthorized;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return BluetoothState::unknown;
    return BluetoothState::unsupported;
}

}  // namespace linuxdevices

LinuxDeviceState::LinuxDeviceState(QObject* parent) : LinuxDeviceState(QDBusConnection::systemBus(), parent) {}

LinuxDeviceState::LinuxDeviceState(const QDBusConnection& bus, QObject* parent) : DeviceState(parent), m_bus(bus) {}

std::vector<linuxdevices::PowerDevice> LinuxDeviceState::powerDevices() {
    std::vector<linuxdevices::PowerDevice> out;
    const auto listed = dbus::call(m_bus, upower, upowerPath, upower, QStringLiteral("EnumerateDevices"));
    if (!listed || listed->isEmpty()) return out;
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(listed->constFirst());
    for (const QDBusObjectPath& path : paths) {
        if (const auto props = dbus::getAll(m_bus, upower, path.path(), upowerDevice))
            out.push_back(linuxdevices::powerDevice(*props));
    }
    return out;
}

std::optional<BatteryInfo> LinuxDeviceState::battery() {
    const auto devices = powerDevices();
    if (devices.empty()) return std::nullopt;
    const auto onBattery = dbus::get(m_bus, upower, upowerPath, upower, QStringLiteral("OnBattery"));
    return linuxdevices::battery(devices, onBattery && onBattery->toBool());
}

std::vector<AccessoryInfo> LinuxDeviceState::accessories() {
    std::vector<linuxdevices::BluetoothDevice> bluetooth;
    if (const auto objects = dbus::managedObjects(m_bus, bluez)) bluetooth = linuxdevices::bluetoothDevices(*objects);
    return linuxdevices::accessories(bluetooth, powerDevices());
}

std::optional<bool> LinuxDeviceState::isWiFiPoweredOn() {
    const auto props = dbus::getAll(m_bus, nm, nmPath, nm);
    if (!props) return std::nullopt;
    bool hasWiFi = false;
    const auto devices = qdbus_cast<QList<QDBusObjectPath>>(props->value(QStringLiteral("Devices")));
    for (const QDBusObjectPath& path : devices) {
        auto type = m_nmDeviceTypes.constFind(path.path());
        if (type == m_nmDeviceTypes.constEnd()) {
            const auto read = dbus::get(m_bus, nm, path.path(), nmDevice, QStringLiteral("DeviceType"));
            if (!read) continue;
            type = m_nmDeviceTypes.insert(path.path(), read->toUInt());
        }
        if (*type == nmWiFiType) {
            hasWiFi = true;
            break;
        }
    }
    if (!hasWiFi) return std::nullopt;
    return dbus::boolOf(*props, QStringLiteral("WirelessEnabled")) &&
           dbus::boolOf(*props, QStringLiteral("WirelessHardwareEnabled"));
}

bool LinuxDeviceState::isBluetoothAvailable() { return dbus::hasOwner(m_bus, bluez); }

void LinuxDeviceState::watchBluetooth() {
    if (m_watching) return;
    m_watching = true;
    // Any change of an adapter, an adapter coming or going, BlueZ starting or stopping.
    m_bus.connect(bluez, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), {bluezAdapter}, QString(), this, SLOT(readBluetooth()));
    m_bus.connect(bluez, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                  QStringLiteral("InterfacesAdded"), this, SLOT(readBluetooth()));
    m_bus.connect(bluez, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                  QStringLiteral("InterfacesRemoved"), this, SLOT(readBluetooth()));
    auto* watcher = new QDBusServiceWatcher(bluez, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &LinuxDeviceState::readBluetooth);
    readBluetooth();
}

void LinuxDeviceState::readBluetooth() {
    QString error;
    const auto objects = dbus::managedObjects(m_bus, bluez, QStringLiteral("/"), &error);
    const BluetoothState state = objects ? linuxdevices::adapterState(*objects) : linuxdevices::failedState(error);
    if (m_bluetooth == state) return;
    m_bluetooth = state;
    Q_EMIT bluetoothStateChanged(state);
}

}  // namespace velto

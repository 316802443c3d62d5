#include "platform/linux/LinuxDeviceState.h"

#include <QDBusArgument>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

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

// What each service reported is kept until the service announces a change (or comes or goes):
// the panel asks every few seconds, and an unchanged machine then costs no call at all.
void LinuxDeviceState::follow() {
    if (m_following) return;
    m_following = true;
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
    m_bus.connect(upower, QString(), properties, QStringLiteral("PropertiesChanged"), this, SLOT(upowerChanged()));
    m_bus.connect(upower, upowerPath, upower, QStringLiteral("DeviceAdded"), this, SLOT(upowerChanged()));
    m_bus.connect(upower, upowerPath, upower, QStringLiteral("DeviceRemoved"), this, SLOT(upowerChanged()));
    m_bus.connect(bluez, QString(), properties, QStringLiteral("PropertiesChanged"), this, SLOT(bluezChanged()));
    m_bus.connect(bluez, QStringLiteral("/"), objectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(bluezChanged()));
    m_bus.connect(bluez, QStringLiteral("/"), objectManager, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(bluezChanged()));
    m_bus.connect(nm, QString(), properties, QStringLiteral("PropertiesChanged"), this, SLOT(networkChanged()));
    m_bus.connect(nm, nmPath, nm, QStringLiteral("PropertiesChanged"), this, SLOT(networkChanged()));
    m_bus.connect(nm, nmPath, nm, QStringLiteral("DeviceAdded"), this, SLOT(networkChanged()));
    m_bus.connect(nm, nmPath, nm, QStringLiteral("DeviceRemoved"), this, SLOT(networkChanged()));
    auto watch = [this](const QString& service, const char* slot) {
        auto* watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, SIGNAL(serviceOwnerChanged(QString, QString, QString)), this, slot);
    };
    watch(upower, SLOT(upowerChanged()));
    watch(bluez, SLOT(bluezChanged()));
    watch(nm, SLOT(networkChanged()));
}

void LinuxDeviceState::upowerChanged() { m_upower.reset(); }

void LinuxDeviceState::bluezChanged() {
    m_bluez.reset();
    if (m_watching) readBluetooth();
}

void LinuxDeviceState::networkChanged() { m_network.reset(); }

const LinuxDeviceState::PowerReading& LinuxDeviceState::power() {
    follow();
    if (m_upower) return *m_upower;
    QDBusMessage onBattery = QDBusMessage::createMethodCall(upower, upowerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                            QStringLiteral("Get"));
    onBattery.setArguments({upower, QStringLiteral("OnBattery")});
    const auto first = dbus::callAll(
        m_bus, {QDBusMessage::createMethodCall(upower, upowerPath, upower, QStringLiteral("EnumerateDevices")), onBattery});
    PowerReading reading;
    if (first[1] && !first[1]->isEmpty()) reading.onBattery = first[1]->constFirst().value<QDBusVariant>().variant().toBool();
    // The devices' properties in one round trip.
    std::vector<QDBusMessage> calls;
    if (first[0] && !first[0]->isEmpty())
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(first[0]->constFirst()))
            calls.push_back(dbus::getAllMessage(upower, path.path(), upowerDevice));
    for (const auto& answer : dbus::callAll(m_bus, calls))
        if (const auto props = dbus::propertiesOf(answer)) reading.devices.push_back(linuxdevices::powerDevice(*props));
    m_upower = std::move(reading);
    return *m_upower;
}

const LinuxDeviceState::BluezReading& LinuxDeviceState::bluezObjects() {
    follow();
    if (m_bluez) return *m_bluez;
    BluezReading reading;
    reading.objects = dbus::managedObjects(m_bus, bluez, QStringLiteral("/"), &reading.error);
    m_bluez = std::move(reading);
    return *m_bluez;
}

std::optional<BatteryInfo> LinuxDeviceState::battery() {
    const PowerReading& reading = power();
    return linuxdevices::battery(reading.devices, reading.onBattery);
}

std::vector<AccessoryInfo> LinuxDeviceState::accessories() {
    const BluezReading& objects = bluezObjects();
    std::vector<linuxdevices::BluetoothDevice> bluetooth;
    if (objects.objects) bluetooth = linuxdevices::bluetoothDevices(*objects.objects);
    return linuxdevices::accessories(bluetooth, power().devices);
}

std::optional<bool> LinuxDeviceState::isWiFiPoweredOn() {
    follow();
    if (!m_network) {
        NetworkReading reading;
        if (const auto props = dbus::getAll(m_bus, nm, nmPath, nm)) {
            bool hasWiFi = false;
            for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(props->value(QStringLiteral("Devices")))) {
                auto type = m_nmDeviceTypes.constFind(path.path());
                if (type == m_nmDeviceTypes.constEnd()) {
                    const auto read = dbus::get(m_bus, nm, path.path(), nmDevice, QStringLiteral("DeviceType"));
                    if (!read) continue;
                    type = m_nmDeviceTypes.insert(path.path(), read->toUInt());
                }
                if (*type == nmWiFiType) hasWiFi = true;
            }
            if (hasWiFi)
                reading.wifiPower = dbus::boolOf(*props, QStringLiteral("WirelessEnabled")) &&
                                    dbus::boolOf(*props, QStringLiteral("WirelessHardwareEnabled"));
        }
        m_network = reading;
    }
    return m_network->wifiPower;
}

bool LinuxDeviceState::isBluetoothAvailable() { return dbus::hasOwner(m_bus, bluez); }

void LinuxDeviceState::watchBluetooth() {
    if (m_watching) return;
    m_watching = true;
    // From now on an adapter's change, one coming or going, or BlueZ starting or stopping reads
    // the state again.
    readBluetooth();
}

void LinuxDeviceState::readBluetooth() {
    const BluezReading& reading = bluezObjects();
    const BluetoothState state =
        reading.objects ? linuxdevices::adapterState(*reading.objects) : linuxdevices::failedState(reading.error);
    if (m_bluetooth == state) return;
    m_bluetooth = state;
    Q_EMIT bluetoothStateChanged(state);
}

}  // namespace velto

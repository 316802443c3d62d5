#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

// The machine's own battery.
struct BatteryInfo {
    int percent = 0;  // cut, not rounded
    bool isCharging = false;
    bool isOnAC = false;
    std::optional<int> minutesRemaining;  // to full while charging, else to empty; none unless positive

    bool operator==(const BatteryInfo&) const = default;
};

// A connected accessory that may report its battery; the name is its identity.
struct AccessoryInfo {
    QString name;
    std::optional<int> batteryPercent;

    bool operator==(const AccessoryInfo&) const = default;
};

enum class BluetoothState { unsupported, unauthorized, poweredOff, poweredOn, unknown };

// The power supply, the accessories, the Wi-Fi radio and Bluetooth as the system services report
// them. Every read is synchronous and short; a service that is absent or slow gives the neutral
// answer (none, empty, false). Main thread.
class DeviceState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // None on a machine without an internal battery.
    virtual std::optional<BatteryInfo> battery() = 0;
    // Connected accessories, each name once; those without a name are left out.
    virtual std::vector<AccessoryInfo> accessories() = 0;
    // Whether the Wi-Fi radio is on; none without a Wi-Fi device.
    virtual std::optional<bool> isWiFiPoweredOn() = 0;

    // The Bluetooth service answers.
    virtual bool isBluetoothAvailable() = 0;
    // Begins following the Bluetooth adapter; its state then arrives by signal. Later calls do
    // nothing.
    virtual void watchBluetooth() = 0;
    // None until watchBluetooth().
    virtual std::optional<BluetoothState> bluetoothState() const = 0;

Q_SIGNALS:
    void bluetoothStateChanged(velto::BluetoothState state);
};

}  // namespace velto

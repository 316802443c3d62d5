#pragma once

// What the System module shows, worked out without drawing: its texts, the look of each status
// tile and the accessory rows.

#include "platform/DeviceState.h"
#include "platform/NetworkPath.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

namespace system_texts {
inline const QString title = QStringLiteral("Sistema");
inline const QString symbol = QStringLiteral("gauge.with.dots.needle.50percent");
inline const QString volume = QStringLiteral("Volume");
inline const QString accessories = QStringLiteral("Acessórios");
inline const QString noAccessories = QStringLiteral("Nenhum acessório Bluetooth com bateria.");
inline const QString noBatteryLevel = QStringLiteral("Bateria não informada por este acessório");
inline const QString bluetooth = QStringLiteral("Bluetooth");
inline const QString checkBluetooth = QStringLiteral("Verificar");
// Linux asks nothing here: the press looks the adapter up.
inline const QString checkBluetoothHelp = QStringLiteral("O sistema informará o estado do Bluetooth na primeira vez.");
inline const QString microphone = QStringLiteral("Microfone");
inline const QString camera = QStringLiteral("Câmera");
inline const QString inUse = QStringLiteral("Em uso");
inline const QString idle = QStringLiteral("Livre");
}  // namespace system_texts

// One status tile: a symbol, an optional tint (else the palette's primary), a title and a line.
struct SystemTile {
    QString symbol;
    std::optional<QColor> tint;
    QString title;
    QString subtitle;
    bool operator==(const SystemTile&) const = default;
};

namespace system_colors {
QColor green();   // charging
QColor red();     // a low battery
QColor blue();    // Bluetooth on
QColor orange();  // the microphone in use
QColor cameraGreen();
}  // namespace system_colors

// "45 min", "1 h 5 min", "1 h 0 min".
QString systemDuration(int minutes);
SystemTile batteryTile(const std::optional<BatteryInfo>& battery);
SystemTile networkTile(NetworkLink link, std::optional<bool> wifiPoweredOn);
// None while Bluetooth was never looked at: the tile is then the "Verificar" button.
std::optional<SystemTile> bluetoothTile(const std::optional<QString>& state);
SystemTile checkBluetoothTile();
SystemTile microphoneTile(bool inUse);
SystemTile cameraTile(bool inUse);

// The accessories listed: those with a battery level, and those without one whose name does not
// say they are built in ("internal" in any letter case).
std::vector<AccessoryInfo> shownAccessories(const std::vector<AccessoryInfo>& connected);
struct AccessoryLook {
    QString battery;           // "80%" or "—"
    bool low = false;          // 20 % or less: red
    std::optional<QString> help;  // only for "—"
    bool operator==(const AccessoryLook&) const = default;
};
AccessoryLook accessoryLook(const AccessoryInfo& accessory);

}  // namespace velto

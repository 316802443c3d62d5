#include "ui/modules/system/SystemListing.h"

#include "ui/kit/NotchPalette.h"

#include <QLocale>

namespace velto {

namespace system_colors {
QColor green() { return kit::srgb(0.36, 0.84, 0.52); }
QColor red() { return kit::srgb(1.0, 0.42, 0.4); }
QColor blue() { return kit::srgb(0.45, 0.68, 1.0); }
QColor orange() { return kit::srgb(1.0, 0.62, 0.04); }
QColor cameraGreen() { return kit::srgb(0.2, 0.78, 0.35); }
}  // namespace system_colors

QString systemDuration(int minutes) {
    if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

SystemTile batteryTile(const std::optional<BatteryInfo>& battery) {
    if (!battery)
        return {QStringLiteral("powerplug"), std::nullopt, QStringLiteral("Sem bateria"), QStringLiteral("Ligado na energia")};
    SystemTile tile;
    const int p = battery->percent;
    tile.title = QStringLiteral("%1%").arg(p);
    if (battery->isCharging) {
        tile.symbol = QStringLiteral("battery.100percent.bolt");
        tile.tint = system_colors::green();
    } else if (p <= 12) {
        tile.symbol = QStringLiteral("battery.0percent");
        tile.tint = system_colors::red();
    } else if (p <= 20) {
        tile.symbol = QStringLiteral("battery.25percent");
        tile.tint = system_colors::red();
    } else if (p <= 37) {
        tile.symbol = QStringLiteral("battery.25percent");
    } else if (p <= 62) {
        tile.symbol = QStringLiteral("battery.50percent");
    } else if (p <= 87) {
        tile.symbol = QStringLiteral("battery.75percent");
    } else {
        tile.symbol = QStringLiteral("battery.100percent");
    }
    tile.subtitle = battery->isCharging ? QStringLiteral("Carregando")
                    : battery->isOnAC   ? QStringLiteral("Na energia")
                                        : QStringLiteral("Na bateria");
    if (battery->minutesRemaining)
        tile.subtitle += QStringLiteral(" · %1 %2")
                             .arg(battery->isCharging ? QStringLiteral("cheia em") : QStringLiteral("resta"),
                                  systemDuration(*battery->minutesRemaining));
    return tile;
}

SystemTile networkTile(NetworkLink link, std::optional<bool> wifiPoweredOn) {
    SystemTile tile;
    switch (link) {
    case NetworkLink::offline: tile = {QStringLiteral("wifi.slash"), {}, QStringLiteral("Sem rede"), {}}; break;
    case NetworkLink::wifi: tile = {QStringLiteral("wifi"), {}, QStringLiteral("Wi‑Fi"), {}}; break;
    case NetworkLink::ethernet: tile = {QStringLiteral("cable.connector"), {}, QStringLiteral("Ethernet"), {}}; break;
    case NetworkLink::other: tile = {QStringLiteral("network"), {}, QStringLiteral("Conectado"), {}}; break;
    }
    // The hyphen is U+2011, which never breaks.
    if (wifiPoweredOn) tile.subtitle = *wifiPoweredOn ? QStringLiteral("Wi‑Fi ligado") : QStringLiteral("Wi‑Fi desligado");
    return tile;
}

std::optional<SystemTile> bluetoothTile(const std::optional<QString>& state) {
    if (!state) return std::nullopt;
    SystemTile tile{QStringLiteral("dot.radiowaves.left.and.right"), std::nullopt, system_texts::bluetooth, *state};
    if (*state == QLatin1String("Ligado")) tile.tint = system_colors::blue();
    return tile;
}

SystemTile checkBluetoothTile() {
    return {QStringLiteral("dot.radiowaves.left.and.right"), std::nullopt, system_texts::bluetooth,
            system_texts::checkBluetooth};
}

SystemTile microphoneTile(bool inUse) {
    if (inUse) return {QStringLiteral("mic.fill"), system_colors::orange(), system_texts::microphone, system_texts::inUse};
    return {QStringLiteral("mic.slash"), std::nullopt, system_texts::microphone, system_texts::idle};
}

SystemTile cameraTile(bool inUse) {
    if (inUse) return {QStringLiteral("video.fill"), system_colors::cameraGreen(), system_texts::camera, system_texts::inUse};
    return {QStringLiteral("video.slash"), std::nullopt, system_texts::camera, system_texts::idle};
}

std::vector<AccessoryInfo> shownAccessories(const std::vector<AccessoryInfo>& connected) {
    std::vector<AccessoryInfo> out;
    const QLocale locale;
    for (const AccessoryInfo& a : connected) {
        const bool builtIn = locale.toLower(a.name).contains(locale.toLower(QStringLiteral("internal")));
        if (a.batteryPercent || !builtIn) out.push_back(a);
    }
    return out;
}

AccessoryLook accessoryLook(const AccessoryInfo& accessory) {
    if (!accessory.batteryPercent) return {QStringLiteral("—"), false, system_texts::noBatteryLevel};
    return {QStringLiteral("%1%").arg(*accessory.batteryPercent), *accessory.batteryPercent <= 20, std::nullopt};
}

}  // namespace velto

#include "ui/modules/system/SystemListing.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {
BatteryInfo battery(int percent, bool charging = false, bool ac = false, std::optional<int> minutes = {}) {
    return {percent, charging, ac, minutes};
}
}  // namespace

TEST(SystemListing, BatteryTileThresholds) {
    struct Case {
        BatteryInfo info;
        const char* symbol;
        std::optional<QColor> tint;
    };
    const Case cases[] = {
        {battery(12), "battery.0percent", system_colors::red()},
        {battery(13), "battery.25percent", system_colors::red()},
        {battery(20), "battery.25percent", system_colors::red()},
        {battery(21), "battery.25percent", std::nullopt},
        {battery(37), "battery.25percent", std::nullopt},
        {battery(38), "battery.50percent", std::nullopt},
        {battery(62), "battery.50percent", std::nullopt},
        {battery(63), "battery.75percent", std::nullopt},
        {battery(87), "battery.75percent", std::nullopt},
        {battery(88), "battery.100percent", std::nullopt},
        {battery(5, true), "battery.100percent.bolt", system_colors::green()},  // charging wins
    };
    for (const Case& c : cases) {
        const SystemTile tile = batteryTile(c.info);
        EXPECT_EQ(tile.symbol, QString::fromLatin1(c.symbol)) << c.info.percent;
        EXPECT_EQ(tile.tint, c.tint) << c.info.percent;
        EXPECT_EQ(tile.title, QStringLiteral("%1%").arg(c.info.percent));
    }
    EXPECT_EQ(batteryTile(std::nullopt),
              (SystemTile{"powerplug", std::nullopt, "Sem bateria", "Ligado na energia"}));
}

TEST(SystemListing, BatterySubtitles) {
    const std::pair<BatteryInfo, const char*> cases[] = {
        {battery(40, true, true, 65), "Carregando · cheia em 1 h 5 min"},
        {battery(40, false, false, 45), "Na bateria · resta 45 min"},
        {battery(100, false, true), "Na energia"},
        {battery(50, false, false, 60), "Na bateria · resta 1 h 0 min"},
        {battery(50, true, true), "Carregando"},
    };
    for (const auto& [info, text] : cases) EXPECT_EQ(batteryTile(info).subtitle, QString::fromUtf8(text));
}

TEST(SystemListing, NetworkAndRadioTiles) {
    EXPECT_EQ(networkTile(NetworkLink::ethernet, false),
              (SystemTile{"cable.connector", std::nullopt, "Ethernet", QString::fromUtf8("Wi\u2011Fi desligado")}));
    EXPECT_EQ(networkTile(NetworkLink::wifi, true),
              (SystemTile{"wifi", std::nullopt, QString::fromUtf8("Wi\u2011Fi"), QString::fromUtf8("Wi\u2011Fi ligado")}));
    EXPECT_EQ(networkTile(NetworkLink::offline, std::nullopt), (SystemTile{"wifi.slash", std::nullopt, "Sem rede", ""}));
    EXPECT_EQ(networkTile(NetworkLink::other, std::nullopt).title, QStringLiteral("Conectado"));

    EXPECT_FALSE(bluetoothTile(std::nullopt));
    EXPECT_EQ(bluetoothTile(QStringLiteral("Ligado"))->tint, system_colors::blue());
    EXPECT_EQ(bluetoothTile(QStringLiteral("Desligado"))->tint, std::nullopt);
    EXPECT_EQ(checkBluetoothTile().subtitle, QStringLiteral("Verificar"));
    EXPECT_EQ(microphoneTile(true), (SystemTile{"mic.fill", system_colors::orange(), "Microfone", "Em uso"}));
    EXPECT_EQ(microphoneTile(false), (SystemTile{"mic.slash", std::nullopt, "Microfone", "Livre"}));
    EXPECT_EQ(cameraTile(true).symbol, QStringLiteral("video.fill"));
    EXPECT_EQ(cameraTile(false), (SystemTile{"video.slash", std::nullopt, QString::fromUtf8("Câmera"), "Livre"}));
}

TEST(SystemListing, AccessoriesWithoutALevelAreKeptUnlessBuiltIn) {
    const std::vector<AccessoryInfo> connected = {
        {"Internal Keyboard", std::nullopt}, {"INTERNAL trackpad", std::nullopt}, {"Fones", std::nullopt},
        {"Internal Battery Case", 50},       {"Mouse", 20},                      {"Teclado", 21},
    };
    const std::vector<AccessoryInfo> expected = {
        {"Fones", std::nullopt}, {"Internal Battery Case", 50}, {"Mouse", 20}, {"Teclado", 21}};
    EXPECT_EQ(shownAccessories(connected), expected);
    EXPECT_EQ(accessoryLook({"Mouse", 20}), (AccessoryLook{"20%", true, std::nullopt}));
    EXPECT_EQ(accessoryLook({"Teclado", 21}), (AccessoryLook{"21%", false, std::nullopt}));
    EXPECT_EQ(accessoryLook({"Fones", std::nullopt}),
              (AccessoryLook{QString::fromUtf8("—"), false, QString::fromUtf8("Bateria não informada por este acessório")}));
}

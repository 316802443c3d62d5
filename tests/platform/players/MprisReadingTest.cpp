// How the MPRIS bridge reads a player's properties: wrongly typed values read as absent, lengths
// in microseconds become seconds (milliseconds in a notice), and the state read's six items.

#include "platform/linux/MprisPlayerBridge.h"

#include <QDBusObjectPath>

#include <gtest/gtest.h>

using namespace velto;

TEST(MprisReading, LengthsAreWholeMicrosecondsWithinAWeek) {
    const std::vector<std::pair<QVariant, std::optional<double>>> cases = {
        {QVariant::fromValue(qlonglong(215000000)), 215.0},
        {QVariant::fromValue(qulonglong(1500000)), 1.5},
        {QVariant::fromValue(int(2000000)), 2.0},
        {QVariant::fromValue(uint(0)), 0.0},
        {QVariant::fromValue(qlonglong(-1)), std::nullopt},
        {QVariant::fromValue(qlonglong(8LL * 24 * 3600 * 1000000)), std::nullopt},
        {QVariant::fromValue(215000000.0), std::nullopt},
        {QVariant(QStringLiteral("215000000")), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto& [value, seconds] : cases) EXPECT_EQ(MprisPlayerBridge::seconds(value), seconds) << value.typeName();
}

TEST(MprisReading, ANoticeCarriesOnlyRightlyTypedValues) {
    QVariantMap metadata{{"xesam:title", "Canção"},
                         {"xesam:artist", QStringList{"Um", "Dois"}},
                         {"xesam:album", "Disco"},
                         {"mpris:length", QVariant::fromValue(qlonglong(215000000))}};
    PlayerInfo info = MprisPlayerBridge::infoFrom("Playing", metadata);
    EXPECT_EQ(info.text(PlayerInfo::state), "Playing");
    EXPECT_EQ(info.text(PlayerInfo::title), "Canção");
    EXPECT_EQ(info.text(PlayerInfo::artist), "Um, Dois");
    EXPECT_EQ(info.text(PlayerInfo::album), "Disco");
    EXPECT_EQ(info.number(PlayerInfo::totalTime), 215000.0);
    EXPECT_EQ(info.number(PlayerInfo::position), std::nullopt) << "only a seek carries a position";

    const QVariantMap wrong{{"xesam:title", 42}, {"xesam:artist", "sem lista"}, {"xesam:album", QStringList{"x"}},
                            {"mpris:length", "longo"}};
    info = MprisPlayerBridge::infoFrom({}, wrong);
    EXPECT_TRUE(info.strings.empty());
    EXPECT_TRUE(info.numbers.empty());
}

TEST(MprisReading, TheStateReadGivesStoppedOrSixItemsInSeconds) {
    EXPECT_EQ(MprisPlayerBridge::stateAnswer({{"PlaybackStatus", "Stopped"}}).items, QStringList{"stopped"});
    const QVariantMap playing{
        {"PlaybackStatus", "Paused"},
        {"Position", QVariant::fromValue(qlonglong(62500000))},
        {"Metadata", QVariantMap{{"xesam:title", "Canção"},
                                 {"xesam:artist", QStringList{"Um"}},
                                 {"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/faixa/1"))},
                                 {"mpris:length", QVariant::fromValue(qlonglong(215500000))}}}};
    EXPECT_EQ(MprisPlayerBridge::stateAnswer(playing).items,
              QStringList({"paused", "Canção", "Um", "", "215.5", "62.5"}));
    EXPECT_EQ(MprisPlayerBridge::stateAnswer({{"PlaybackStatus", 3}}).items, QStringList({"", "", "", "", "", ""}));
}

#include "core/settings/SettingsPane.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace velto;

TEST(SettingsPanes, AreStoredByTheirCaseNames) {
    const QStringList expected = {"general", "appearance", "displays", "modules", "dazezAdezu",
                                  "radial",  "privacy",    "data",     "about"};
    QStringList raw;
    for (SettingsPane pane : settingspane::allCases()) {
        raw.append(settingspane::rawValue(pane));
        EXPECT_EQ(settingspane::fromRawValue(settingspane::rawValue(pane)), pane);
    }
    EXPECT_EQ(raw, expected);
    EXPECT_EQ(settingspane::fromRawValue("dazezAdezu"), SettingsPane::dazezAdezu);
    EXPECT_FALSE(settingspane::fromRawValue("Geral"));
    EXPECT_FALSE(settingspane::fromRawValue("General"));
}

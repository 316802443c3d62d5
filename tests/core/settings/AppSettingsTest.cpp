#include "core/settings/AppSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {
Json defaultsJson() { return json::parse(test::readAll(test::fixture("settings/defaults.json"))); }
}  // namespace

TEST(AppSettings, DefaultsMatchTheStoredDefaultFileAndRoundTrip) {
    const AppSettings defaults;
    EXPECT_EQ(toJson(defaults), defaultsJson());
    EXPECT_EQ(toJson(defaults).size(), 77u);
    EXPECT_EQ(json::decode<AppSettings>(toJson(defaults)), defaults);
    EXPECT_EQ(defaults.schemaVersion, AppSettings::currentSchemaVersion);
    EXPECT_EQ(AppSettings::currentSchemaVersion, 5);
    EXPECT_EQ(defaults.hiddenHomeCards, AppSettings::defaultHiddenHomeCards());
    EXPECT_EQ(AppSettings::radialFavoritesPreset(),
              (std::vector<QString>{"darkMode", "inputSource", "desktopIcons", "dockAutoHide", "captureGroup", "hideOthers"}));
}

TEST(AppSettings, DecodingTheRecordItselfIsStrict) {
    const Json full = defaultsJson();
    // Any one missing key fails the whole record.
    for (auto it = full.begin(); it != full.end(); ++it) {
        Json partial = full;
        partial.erase(it.key());
        EXPECT_THROW(json::decode<AppSettings>(partial), json::CodingError) << it.key();
    }
    Json badTheme = full;
    badTheme["theme"] = "Dark";
    EXPECT_THROW(json::decode<AppSettings>(badTheme), json::CodingError);
}

TEST(AppSettings, ToolsOfACategoryPreferTheUsersListEvenWhenEmpty) {
    AppSettings s;
    const std::vector<ContextTool> finderDefaults{ContextTool::finderActions, ContextTool::compressSelection,
                                                  ContextTool::shelf, ContextTool::search};
    EXPECT_EQ(s.tools(AppContextCategory::finder), finderDefaults);
    for (auto category : allAppContextCategories) EXPECT_EQ(s.tools(category), defaultContextTools(category));

    // Keys that are no category's raw value change nothing.
    s.contextTools["Finder"] = {ContextTool::timer};
    s.contextTools["finders"] = {ContextTool::timer};
    EXPECT_EQ(s.tools(AppContextCategory::finder), finderDefaults);

    s.contextTools["finder"] = {};
    EXPECT_TRUE(s.tools(AppContextCategory::finder).empty());
    s.contextTools["meeting"] = {ContextTool::webShareScreen, ContextTool::nextMeeting};
    EXPECT_EQ(s.tools(AppContextCategory::meeting),
              (std::vector<ContextTool>{ContextTool::webShareScreen, ContextTool::nextMeeting}));
    EXPECT_EQ(s.tools(AppContextCategory::general), defaultContextTools(AppContextCategory::general));
}

TEST(AppSettings, BehaviorTakesTheFourNotchSwitches) {
    AppSettings s;
    EXPECT_EQ(s.behavior(), (NotchBehavior{HoverBehavior::expand, true, true, true}));
    s.hoverBehavior = HoverBehavior::none;
    s.openOnClick = false;
    s.closeOnClickOutside = false;
    EXPECT_EQ(s.behavior(), (NotchBehavior{HoverBehavior::none, false, true, false}));
}

TEST(AppSettings, EqualityIsFieldByFieldWithArraysInOrderAndMapsByContent) {
    AppSettings a, b;
    a.moduleOrder = {"home", "shelf"};
    b.moduleOrder = {"shelf", "home"};
    EXPECT_NE(a, b);

    AppSettings c, d;
    c.contextTools["code"] = {ContextTool::search};
    c.contextTools["design"] = {ContextTool::shelf};
    d.contextTools["design"] = {ContextTool::shelf};
    d.contextTools["code"] = {ContextTool::search};
    EXPECT_EQ(c, d);

    // The last field and a nested one count too.
    AppSettings e;
    e.hasCompletedOnboarding = true;
    EXPECT_NE(e, AppSettings());
    AppSettings f;
    f.pomodoro.autoAdvance = false;
    EXPECT_NE(f, AppSettings());
}

TEST(AppSettings, ClipboardIgnoresPasswordManagersOfBothSystems) {
    const auto& ids = AppSettings().clipboardIgnoredBundleIDs;
    ASSERT_EQ(ids.size(), 12u);
    EXPECT_EQ(ids.front(), "com.apple.keychainaccess");
    EXPECT_EQ(ids[8], "com.proton.pass.electron");
    EXPECT_EQ(std::vector<QString>(ids.begin() + 9, ids.end()),
              (std::vector<QString>{"org.keepassxc.KeePassXC", "bitwarden", "1password"}));
}

TEST(ContextTool, StoredNamesIncludingTheLegacyOne) {
    EXPECT_EQ(json::decode<std::vector<ContextTool>>(json::parse(R"(["copyURL", "recipes", "webShareScreen"])")),
              (std::vector<ContextTool>{ContextTool::copyURL, ContextTool::finderActions, ContextTool::webShareScreen}));
    // The legacy name is rewritten on the next save and not accepted as a raw value.
    EXPECT_EQ(json::encode(json::decode<ContextTool>(Json("recipes"))), Json("finderActions"));
    EXPECT_FALSE(json::fromRaw<ContextTool>("recipes"));
    try {
        json::decode<ContextTool>(Json("hammer"));
        ADD_FAILURE();
    } catch (const json::CodingError& e) {
        EXPECT_STREQ(e.what(), "Ferramenta desconhecida: hammer");
    }
    EXPECT_THROW(json::decode<AppContextCategory>(Json("Design")), json::CodingError);
    EXPECT_EQ(allContextTools.size(), 17u);
    for (auto tool : allContextTools) EXPECT_EQ(json::decode<ContextTool>(json::encode(tool)), tool);
}

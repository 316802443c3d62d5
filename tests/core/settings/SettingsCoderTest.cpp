#include "core/settings/SettingsCoder.h"
#include "SortedKeys.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

QByteArray fixtureBytes(const char* name) { return test::readAll(test::fixture(QStringLiteral("settings/") + name)); }

SettingsCoder::DecodeResult decodeText(const char* text) { return SettingsCoder::decode(QByteArray(text)); }

}  // namespace

TEST(SettingsCoder, EncodesPrettyWithSortedKeysAtEveryLevel) {
    const QByteArray out = SettingsCoder::encode(AppSettings());
    EXPECT_EQ(out, fixtureBytes("defaults.json").trimmed());

    const AppSettings every = SettingsCoder::decode(fixtureBytes("every-field.json")).settings;
    const QByteArray text = SettingsCoder::encode(every);
    const auto ordered = nlohmann::ordered_json::parse(text.toStdString());
    EXPECT_EQ(ordered.size(), 77u);
    EXPECT_EQ(test::unsortedKey(ordered), "");
    EXPECT_TRUE(text.contains(R"("capturesFolderPath" : "\/home\/ana\/Imagens\/Capturas")")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n  \"contextTools\" : {\n    \"code\" : [\n      \"search\",")) << text.toStdString();
}

TEST(SettingsCoder, DataThatIsNoJsonObjectIsUnreadable) {
    for (const char* text : {"", "not json", "[1, 2]", "\"text\"", "5", "true", "null", "{\"theme\": \"dark\"} trailing"}) {
        const auto r = decodeText(text);
        EXPECT_TRUE(r.wasUnreadable) << text;
        EXPECT_TRUE(r.discardedKeys.empty()) << text;
        EXPECT_EQ(r.settings, AppSettings()) << text;
    }
    EXPECT_TRUE(SettingsCoder::decode(fixtureBytes("not-json.json")).wasUnreadable);
}

TEST(SettingsCoder, EveryFieldIsReadUnderItsOwnKey) {
    const QByteArray bytes = fixtureBytes("every-field.json");
    const auto r = SettingsCoder::decode(bytes);
    EXPECT_FALSE(r.wasUnreadable);
    EXPECT_TRUE(r.discardedKeys.empty());
    // The record written back holds exactly what the file held.
    EXPECT_EQ(json::parse(SettingsCoder::encode(r.settings)), json::parse(bytes));

    const AppSettings& s = r.settings;
    EXPECT_EQ(s.hoverBehavior, HoverBehavior::preview);
    EXPECT_DOUBLE_EQ(s.closeDelay, 1.25);
    EXPECT_DOUBLE_EQ(s.hoverDelay, 0.3);
    EXPECT_EQ(s.toggleHotKey, (KeyCombo{49, KeyCombo::Modifiers::command}));
    EXPECT_EQ(s.clipboardHotKey, (KeyCombo{9, KeyCombo::Modifiers(4864)}));
    EXPECT_EQ(s.displayMode, DisplayMode::specific(3735928559u, "HDMI-1"));
    EXPECT_TRUE(s.hiddenHomeCards.empty());
    EXPECT_EQ(s.radialRings, (std::vector<RadialRingKind>{RadialRingKind::favorites, RadialRingKind::music}));
    EXPECT_EQ(s.pomodoro, (PomodoroConfig{50, 10, 30, 2, false}));
    EXPECT_EQ(s.shelfDropStorage, ShelfItemStorage::moved);
    EXPECT_EQ(s.appContextOverrides.at("org.mozilla.firefox"), AppContextCategory::code);
    EXPECT_TRUE(s.tools(AppContextCategory::finder).empty());
    EXPECT_EQ(s.eventAlertMinutes, 0);
    EXPECT_TRUE(s.hasCompletedOnboarding);
    EXPECT_NE(s, AppSettings());
}

TEST(SettingsCoder, EmptyObjectGivesDefaultsWithoutMigration) {
    const auto r = decodeText("{}");
    EXPECT_FALSE(r.wasUnreadable);
    EXPECT_TRUE(r.discardedKeys.empty());
    EXPECT_EQ(r.settings, AppSettings());
}

TEST(SettingsCoder, BadValuesKeepTheirDefaultsAndAreNamedInKeyOrder) {
    const auto r = SettingsCoder::decode(fixtureBytes("broken-and-unknown.json"));
    EXPECT_FALSE(r.wasUnreadable);
    EXPECT_EQ(r.discardedKeys, (std::vector<QString>{"clipboardMaxItems", "closeDelay", "hapticFeedback", "radialRings",
                                                     "searchHotKey", "theme", "toggleHotKey"}));
    const AppSettings defaults;
    const AppSettings& s = r.settings;
    // Broken: the defaults, never a truncated or partial value.
    EXPECT_EQ(s.theme, defaults.theme);
    EXPECT_EQ(s.closeDelay, defaults.closeDelay);
    EXPECT_EQ(s.clipboardMaxItems, 200);
    EXPECT_EQ(s.toggleHotKey, KeyCombo::defaultToggle);
    EXPECT_EQ(s.searchHotKey, defaults.searchHotKey);
    EXPECT_EQ(s.hapticFeedback, true);
    EXPECT_EQ(s.radialRings, defaults.radialRings);
    // Good: kept, a whole number written with a point included.
    EXPECT_EQ(s.panelSize, PanelSize::large);
    EXPECT_EQ(s.accent, AccentChoice::pink);
    EXPECT_EQ(s.eventAlertMinutes, 10);
    EXPECT_EQ(s.contextTools.at("browser"), (std::vector<ContextTool>{ContextTool::copyURL, ContextTool::finderActions}));
    EXPECT_EQ(s.pomodoro, (PomodoroConfig{45, 5, 20, 3, true}));
    EXPECT_TRUE(s.hasCompletedOnboarding);
    // Unknown keys vanish from the next file.
    const Json written = json::parse(SettingsCoder::encode(s));
    EXPECT_EQ(written.size(), 77u);
    EXPECT_FALSE(written.contains("themee"));
    EXPECT_FALSE(written.contains("notchFutureFeature"));
    EXPECT_FALSE(written["pomodoro"].contains("sound"));
}

TEST(SettingsCoder, MigratesOlderRecordsToTheCurrentSchema) {
    const auto v1 = SettingsCoder::decode(fixtureBytes("schema-1.json"));
    EXPECT_TRUE(v1.discardedKeys.empty());
    EXPECT_EQ(v1.settings.schemaVersion, 5);
    EXPECT_EQ(v1.settings.accent, AccentChoice::silver);
    EXPECT_EQ(v1.settings.hiddenHomeCards, AppSettings::defaultHiddenHomeCards());
    EXPECT_EQ(v1.settings.hoverBehavior, HoverBehavior::expand);
    EXPECT_TRUE(v1.settings.volumeHUDShowsAutomaticChanges);
    EXPECT_EQ(v1.settings.panelSize, PanelSize::large);
    EXPECT_EQ(v1.settings.moduleOrder, (std::vector<QString>{"shelf", "home"}));

    struct Case {
        const char* text;
        bool yellowKept, emptyCardsKept, previewKept, automaticChangesOff;
    };
    const char* tail = R"(, "accent": "yellow", "hiddenHomeCards": [], "hoverBehavior": "preview",
                          "volumeHUDShowsAutomaticChanges": false})";
    const Case cases[] = {
        {"0", false, false, false, false}, {"2", true, false, false, false}, {"3", true, true, false, false},
        {"4", true, true, true, false},     {"5", true, true, true, true},    {"9", true, true, true, true},
    };
    for (const auto& c : cases) {
        const auto r = SettingsCoder::decode(QByteArray(R"({"schemaVersion": )") + c.text + tail);
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(r.discardedKeys.empty());
        EXPECT_EQ(r.settings.schemaVersion, 5);
        EXPECT_EQ(r.settings.accent == AccentChoice::yellow, c.yellowKept);
        EXPECT_EQ(r.settings.hiddenHomeCards.empty(), c.emptyCardsKept);
        EXPECT_EQ(r.settings.hoverBehavior == HoverBehavior::preview, c.previewKept);
        EXPECT_EQ(!r.settings.volumeHUDShowsAutomaticChanges, c.automaticChangesOff);
    }

    // A version that is no number is reported and the record is treated as current.
    const auto r = SettingsCoder::decode(QByteArray(R"({"schemaVersion": "1")") + tail);
    EXPECT_EQ(r.discardedKeys, std::vector<QString>{"schemaVersion"});
    EXPECT_EQ(r.settings.accent, AccentChoice::yellow);
    EXPECT_TRUE(r.settings.hiddenHomeCards.empty());
    EXPECT_EQ(r.settings.schemaVersion, 5);
}

// A value nested a million deep under a known key (a 2 MB file) is copied into the merged record
// recursively, which ran off the end of the stack at every start: such data counts as no JSON.
TEST(SettingsCoder, AValueNestedTooDeeplyMakesTheDataUnreadable) {
    const QByteArray deep = "{\"theme\": " + QByteArray(1000000, '[') + QByteArray(1000000, ']') + "}";
    const auto r = SettingsCoder::decode(deep);
    EXPECT_TRUE(r.wasUnreadable);
    EXPECT_EQ(r.settings, AppSettings());
}

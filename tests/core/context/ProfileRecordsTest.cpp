// The records a profile is made of: how a key combination is shown, which keys are named, item ids,
// the editing operations and the strict JSON forms.

#include "core/context/AppProfile.h"

#include "ContextTestSupport.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

using M = KeyCombo::Modifiers;

ProfileItem key(const char* title, const char* k, M modifiers = {}) {
    return ProfileItem(std::nullopt, title, "keyboard", ProfileAction::shortcut(Shortcut(k, modifiers)));
}

// Three sections of four keys: a1..a4, b1..b4, c1..c4.
AppProfile threeByFour(std::optional<std::vector<QString>> pinned = std::nullopt) {
    std::vector<ProfileSection> sections;
    for (const char* s : {"a", "b", "c"}) {
        std::vector<ProfileItem> items;
        for (int i = 1; i <= 4; ++i)
            items.push_back(ProfileItem(QString::fromUtf8(s) + QString::number(i), "t", "s", ProfileAction::tool(ContextTool::search)));
        sections.emplace_back(QString::fromUtf8(s), std::move(items));
    }
    return AppProfile("p", "P", {"app"}, std::move(sections), {}, std::move(pinned), false);
}

}  // namespace

// Keys are shown the way the keystroke reaches the application here: command is Ctrl, control
// held with command adds Alt, option is Alt, shift is Shift.
TEST(Shortcut, DisplayWritesTheKeysTheDesktopsWay) {
    const M cmd = M::command, shift = M::shift, opt = M::option, ctrl = M::control;
    const struct {
        const char* key;
        M modifiers;
        const char* shown;
    } cases[] = {
        {"s", cmd, "Ctrl+S"},
        {"f", {ctrl, cmd}, "Ctrl+Alt+F"},
        {"h", {ctrl, cmd}, "Ctrl+Alt+H"},
        {"`", ctrl, "Ctrl+`"},
        {"f", {opt, shift}, "Alt+Shift+F"},
        {"w", {opt, shift, cmd}, "Ctrl+Alt+Shift+W"},
        {"z", {shift, cmd}, "Ctrl+Shift+Z"},
        {"a", opt, "Alt+A"},
        {"[", shift, "Shift+["},
        {"left", {ctrl, opt, shift, cmd}, "Ctrl+Alt+Shift+←"},
        {"space", {}, "Espaço"},
        {"esc", {}, "Esc"},
        {"return", cmd, "Ctrl+Enter"},
        {"delete", cmd, "Ctrl+Backspace"},
        {"forwardDelete", {}, "Delete"},
        {"pageDown", {}, "PgDown"},
        {"Space", {}, "SPACE"},
        {"f5", {}, "F5"},
        {"f05", {}, "F5"},
        {"f12", {}, "F12"},
        {"f20", shift, "Shift+F20"},
        {"f0", {}, "F0"},
        {"f21", {}, "F21"},
        {"F5", {}, "F5"},
        {"f", {}, "F"},
        {"ß", {}, "SS"},
        {"", cmd, "Ctrl"},
        // Bits outside the four are kept and shown as nothing.
        {"k", M(0x10000), "K"},
    };
    for (const auto& c : cases) EXPECT_EQ(Shortcut(QString::fromUtf8(c.key), c.modifiers).display(), QString::fromUtf8(c.shown)) << c.key;
}

TEST(Shortcut, NamedKeysAreTheTableAndFunctionKeysOneToTwenty) {
    const struct {
        const char* key;
        bool named;
    } cases[] = {
        {"s", false},     {"left", true},   {"space", true},  {"esc", true},   {"pageUp", true},
        {"Espaço", false}, {"Space", false}, {"ESC", false},  {"f5", true},    {"f05", true},
        {"f+5", true},     {"f-5", false},   {"f0", false},   {"f1", true},    {"f20", true},
        {"f21", false},    {"F5", false},    {"f", false},    {"f+", false},   {"f5a", false},
        {"f 5", false},    {"f99999999999999999999", false},  {"f00000000000000000020", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Shortcut(QString::fromUtf8(c.key), {}).isNamedKey(), c.named) << c.key;
    EXPECT_EQ(Shortcut::functionKeyNumber("f07"), 7);
    EXPECT_EQ(Shortcut::functionKeyNumber("left"), std::nullopt);
}

TEST(Shortcut, ANamedKeysSpellingIsFoundWhateverTheCase) {
    const struct {
        const char* key;
        std::optional<const char*> spelling;
    } cases[] = {
        {"pageup", "pageUp"}, {"PAGEDOWN", "pageDown"}, {"ForwardDelete", "forwardDelete"}, {"Space", "space"},
        {"esc", "esc"},       {"f5", std::nullopt},     {"Espaço", std::nullopt},          {"", std::nullopt},
        {"page up", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = Shortcut::namedKeySpelling(QString::fromUtf8(c.key));
        EXPECT_EQ(found.has_value(), c.spelling.has_value()) << c.key;
        if (found && c.spelling) EXPECT_EQ(*found, QString::fromUtf8(*c.spelling)) << c.key;
    }
}

TEST(ProfileItem, IdsComeFromTheActionAlone) {
    EXPECT_EQ(key("Salvar", "s", {M::shift, M::command}).id, "k:768:s");
    EXPECT_EQ(key("Fila", "m", {M::control, M::command}).id, "k:4352:m");
    const ProfileItem save(std::nullopt, "Salvar", "x", ProfileAction::menu({"Arquivo", "Salvar"}));
    EXPECT_EQ(save.id, QString::fromUtf8("m:Arquivo›Salvar"));
    const ProfileItem same(std::nullopt, "Outro título", "y", ProfileAction::menu({"Arquivo", "Salvar"}));
    EXPECT_EQ(same.id, save.id);
    EXPECT_EQ(ProfileItem(std::nullopt, "Cor", "e", ProfileAction::tool(ContextTool::colorPicker)).id, "t:colorPicker");
    // A given id is kept, an empty one too.
    EXPECT_EQ(ProfileItem(QString(""), "Cor", "e", ProfileAction::tool(ContextTool::colorPicker)).id, "");
    EXPECT_EQ(key("Salvar", "s", M::command).hint(), "Ctrl+S");
    EXPECT_EQ(save.hint(), std::nullopt);
}

TEST(AppProfile, PinsTheFirstEightWhenNoneAreGivenAndListsPinnedItemsInPinOrder) {
    AppProfile p = threeByFour();
    EXPECT_EQ(p.pinned, (std::vector<QString>{"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4"}));
    EXPECT_EQ(threeByFour(std::vector<QString>{}).pinned, std::vector<QString>{});

    p.pinned = {"c2", "missing", "a1", "c2"};
    EXPECT_EQ(test::itemIDs(p.pinnedItems()), (std::vector<QString>{"c2", "a1", "c2"}));
    // An id in two sections: all items list both, a pin takes the first.
    p.sections[2].items[1].title = "second";
    p.sections[0].items.push_back(p.sections[2].items[1]);
    p.sections[0].items.back().title = "first";
    EXPECT_EQ(p.allItems().size(), 13u);
    EXPECT_EQ(p.pinnedItems().front().title, "first");
}

TEST(AppProfile, TogglePinRemovesTheFirstPinOrAppends) {
    AppProfile p = threeByFour(std::vector<QString>{"a1", "b1", "a1"});
    p.togglePin("c1");
    p.togglePin("c1");
    EXPECT_EQ(p.pinned, (std::vector<QString>{"a1", "b1", "a1"}));
    p.togglePin("a1");
    EXPECT_EQ(p.pinned, (std::vector<QString>{"b1", "a1"}));
    p.togglePin("b1");
    p.togglePin("b1");
    EXPECT_EQ(p.pinned, (std::vector<QString>{"a1", "b1"}));
    p.togglePin("nothing");
    EXPECT_EQ(p.pinned.back(), "nothing");
}

TEST(AppProfile, RemoveItemTakesEveryCopyItsPinsAndEveryEmptySection) {
    AppProfile p = threeByFour(std::vector<QString>{"b2", "c1", "b2"});
    p.sections.emplace_back("vazia", std::vector<ProfileItem>{});
    p.sections[0].items.push_back(p.sections[1].items[1]);  // b2 also in a
    p.removeItem("c1");
    ASSERT_EQ(p.sections.size(), 3u);  // "vazia" was empty already
    for (const char* id : {"c2", "c3", "c4"}) p.removeItem(id);
    ASSERT_EQ(p.sections.size(), 2u);
    EXPECT_EQ(p.sections[1].title, "b");
    EXPECT_EQ(p.pinned, (std::vector<QString>{"b2", "b2"}));
    p.removeItem("b2");
    EXPECT_EQ(test::itemIDs(p.allItems()), (std::vector<QString>{"a1", "a2", "a3", "a4", "b1", "b3", "b4"}));
    EXPECT_TRUE(p.pinned.empty());
    const AppProfile before = p;
    p.removeItem("nothing");
    EXPECT_EQ(p, before);
}

TEST(AppProfile, AddPlacesANewItemOnceAndOnlyPinsOneAlreadyThere) {
    AppProfile p = threeByFour(std::vector<QString>{});
    const ProfileItem save = key("Salvar", "s", M::command);
    p.add(save, "b", false);
    EXPECT_EQ(p.sections[1].items.back(), save);
    EXPECT_TRUE(p.pinned.empty());

    // Present elsewhere: sections stay, pinned only when asked, once.
    ProfileItem again = save;
    again.title = "Gravar";
    const auto sections = p.sections;
    p.add(again, "a", false);
    EXPECT_EQ(p.sections, sections);
    EXPECT_TRUE(p.pinned.empty());
    p.add(again, "a", true);
    p.add(again, "a", true);
    EXPECT_EQ(p.sections, sections);
    EXPECT_EQ(p.pinned, std::vector<QString>{save.id});

    // A title no section has (case counts): a new section at the end, pinned.
    const ProfileItem png(std::nullopt, "PNG", "photo", ProfileAction::menu({"Arquivo", "Exportar", "PNG"}));
    p.add(png, "B", true);
    ASSERT_EQ(p.sections.size(), 4u);
    EXPECT_EQ(p.sections.back().id, "B");
    EXPECT_EQ(p.sections.back().title, "B");
    EXPECT_EQ(p.sections.back().items, std::vector<ProfileItem>{png});
    EXPECT_EQ(p.pinned, (std::vector<QString>{save.id, png.id}));
}

TEST(AppProfile, MatchesExactIdsAndPrefixEntries) {
    AppProfile p("x", "X", {"com.jetbrains.", "code"}, {}, {}, std::nullopt, true);
    EXPECT_TRUE(p.matches("com.jetbrains.pycharm"));
    EXPECT_FALSE(p.matches("com.jetbrains"));
    EXPECT_TRUE(p.matches("code"));
    EXPECT_FALSE(p.matches("code-oss"));
    EXPECT_FALSE(AppProfile("y", "Y", {}, {}, {}, std::nullopt, true).matches(""));
}

TEST(ProfileJson, EveryRecordRoundTripsInItsStoredForm) {
    AppProfile p("custom.code", "Código", {"code"}, {}, {ProfileWidget::media, ProfileWidget::adobeColors},
                 std::nullopt, false);
    p.add(key("Paleta", "p", {M::shift, M::command, M(0x40000)}), "Editor", true);
    p.add(ProfileItem(std::nullopt, "Salvar", "s", ProfileAction::menu({"Arquivo", "Salvar"})), "Menu", false);
    p.add(ProfileItem(std::nullopt, "Ações", "w", ProfileAction::tool(ContextTool::finderActions)), "Menu", true);
    const Json j = toJson(p);
    EXPECT_EQ(j["sections"][0]["items"][0]["action"],
              json::parse(R"({"shortcut":{"_0":{"key":"p","modifiers":262912}}})"));
    EXPECT_EQ(j["sections"][1]["items"][0]["action"], json::parse(R"({"menu":{"_0":["Arquivo","Salvar"]}})"));
    EXPECT_EQ(j["sections"][1]["items"][1]["action"], json::parse(R"({"tool":{"_0":"finderActions"}})"));
    EXPECT_EQ(j["widgets"], json::parse(R"(["media","adobeColors"])"));
    EXPECT_EQ(j["isBuiltIn"], false);
    EXPECT_EQ(json::decode<AppProfile>(j), p);
    // Empty lists are written as such.
    const Json empty = toJson(AppProfile("e", "E", {}, {}, {}, std::vector<QString>{}, false));
    for (const char* k : {"bundleIDs", "sections", "widgets", "pinned"}) EXPECT_EQ(empty[k], Json::array()) << k;
}

TEST(ProfileJson, DecodingFailsOnAnyMissingKeyOrMalformedAction) {
    const Json item = json::parse(R"({"id":"t:finderActions","title":"Ações","symbol":"w","action":{"tool":{"_0":"recipes"}}})");
    const Json profile = Json{{"id", "p"}, {"name", "P"}, {"bundleIDs", Json::array()},
                              {"sections", Json::array({Json{{"id", "S"}, {"title", "S"}, {"items", Json::array({item})}}})},
                              {"widgets", Json::array()}, {"pinned", Json::array()}, {"isBuiltIn", true}};
    const AppProfile decoded = json::decode<AppProfile>(profile);
    EXPECT_EQ(decoded.sections[0].items[0].action.asTool(), ContextTool::finderActions);
    EXPECT_EQ(toJson(decoded)["sections"][0]["items"][0]["action"]["tool"]["_0"], "finderActions");
    // Unknown keys are ignored.
    Json extra = profile;
    extra["color"] = "red";
    EXPECT_EQ(json::decode<AppProfile>(extra), decoded);

    for (auto it = profile.begin(); it != profile.end(); ++it) {
        Json partial = profile;
        partial.erase(it.key());
        EXPECT_THROW(json::decode<AppProfile>(partial), json::CodingError) << it.key();
    }
    const auto failure = [&](const char* action) -> std::string {
        Json j = profile;
        j["sections"][0]["items"][0]["action"] = json::parse(action);
        try {
            json::decode<AppProfile>(j);
        } catch (const json::CodingError& e) {
            return e.what();
        }
        return "decoded";
    };
    const std::string invalidCount = "Invalid number of keys found, expected one.";
    EXPECT_EQ(failure(R"({"menu":{"_0":["A"]},"tool":{"_0":"search"}})").rfind(invalidCount, 0), 0u);
    EXPECT_EQ(failure(R"({})").rfind(invalidCount, 0), 0u);
    EXPECT_EQ(failure(R"({"other":1})").rfind(invalidCount, 0), 0u);
    EXPECT_EQ(failure(R"({"tool":{"_0":"search"},"other":1})"), "decoded");
    EXPECT_NE(failure(R"({"tool":{"_0":"Recipes"}})").find("Ferramenta desconhecida: Recipes"), std::string::npos);
    EXPECT_NE(failure(R"({"tool":"search"})"), "decoded");
    EXPECT_NE(failure(R"({"menu":{"_0":"Arquivo"}})"), "decoded");
    EXPECT_NE(failure(R"({"shortcut":{"_0":{"key":"s"}}})"), "decoded");
    EXPECT_NE(failure(R"({"shortcut":{"_0":{"key":"s","modifiers":-1}}})"), "decoded");
    Json widget = profile;
    widget["widgets"] = Json::array({"colors"});
    EXPECT_THROW(json::decode<AppProfile>(widget), json::CodingError);
}

// The toolbar pane's rules over a real profile store in a scratch folder: the key the shortcut
// editor takes, the lines it shows, which profile is selected, and the edits of profiles and of the
// fallback tools.

#include "core/context/ProfileStore.h"
#include "core/settings/AppSettings.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/settings/DazezAdezuListing.h"
#include "ui/settings/SettingsListing.h"

#include <gtest/gtest.h>

using namespace velto;
using M = KeyCombo::Modifiers;

namespace {

struct Store {
    test::ScratchDir dir;
    ManualClock clock;
    ProfileStore profiles{dir.file("profiles.json"), std::nullopt, clock};

    AppProfile shown(const QString& id) const {
        for (const AppProfile& p : profiles.all())
            if (p.id == id) return p;
        return {};
    }
    // The store as a fresh process reads it.
    ProfileStore reread() { return ProfileStore(dir.file("profiles.json"), std::nullopt, clock); }
};

std::vector<QString> ids(const std::vector<ProfileItem>& items) {
    std::vector<QString> out;
    for (const ProfileItem& item : items) out.push_back(item.id);
    return out;
}

}  // namespace

TEST(DazezAdezuListing, TheEditorTakesOneCharacterAFunctionKeyOrANamedKeyInAnyCase) {
    const struct {
        const char* typed;
        std::optional<const char*> stored;
    } cases[] = {
        {"b", "b"},          {"B", "b"},           {"[", "["},           {"0", "0"},
        {" ", " "},          {"space", "space"},   {"Space", "space"},   {"f5", "f5"},
        {"F5", "f5"},        {"f20", "f20"},       {"PageUp", "pageUp"}, {"pagedown", "pageDown"},
        {"FORWARDDELETE", "forwardDelete"},        {"é", "é"},           {"e\u0301", "e\u0301"},
        {"f21", std::nullopt}, {"f0", std::nullopt}, {"ab", std::nullopt}, {" a", std::nullopt},
        {"", std::nullopt},  {"espaço", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QString> stored = acceptedKey(QString::fromUtf8(c.typed));
        if (c.stored) {
            ASSERT_TRUE(stored) << c.typed;
            EXPECT_EQ(*stored, QString::fromUtf8(*c.stored)) << c.typed;
        } else {
            EXPECT_FALSE(stored) << c.typed;
        }
    }
}

TEST(DazezAdezuListing, ASavedShortcutKeyIsNamedAndIdentifiedFromItsStoredForm) {
    const struct {
        const char* name;
        const char* typed;
        M modifiers;
        const char* id;
        const char* title;
    } cases[] = {
        // stored form: the Ctrl switch keeps the command bit, 256
        {"", "B", editorModifiers(true, false, false), "k:256:b", "Ctrl+B"},
        {"", "space", editorModifiers(false, false, false), "k:0:space", "Espaço"},
        {"", "PageUp", editorModifiers(false, false, true), "k:512:pageUp", "Shift+PgUp"},
        {"", "f5", editorModifiers(true, true, true), "k:2816:f5", "Ctrl+Alt+Shift+F5"},
        {"  Pincel ", "b", editorModifiers(false, true, false), "k:2048:b", "  Pincel "},
        {"   ", "x", {}, "k:0:x", "   "},
    };
    for (const auto& c : cases) {
        const auto item = shortcutItem(QString::fromUtf8(c.name), "eraser", QString::fromUtf8(c.typed), c.modifiers);
        ASSERT_TRUE(item) << c.typed;
        EXPECT_EQ(item->id, QString::fromUtf8(c.id)) << c.typed;
        EXPECT_EQ(item->title, QString::fromUtf8(c.title)) << c.typed;
        EXPECT_EQ(item->symbol, "eraser");
        ASSERT_TRUE(item->action.asShortcut());
    }
    EXPECT_FALSE(shortcutItem("Nome", "keyboard", "ab", {}));
    EXPECT_FALSE(shortcutItem("Nome", "keyboard", "", {}));
    EXPECT_EQ(shortcutSymbols().size(), 16);
    EXPECT_EQ(shortcutSymbols().front(), "keyboard");
}

TEST(DazezAdezuListing, AKeysDetailAndAProfilesEntry) {
    const struct {
        ProfileAction action;
        const char* detail;
    } cases[] = {
        {ProfileAction::shortcut({"s", M::command}), "Atalho Ctrl+S"},
        {ProfileAction::menu({"Arquivo", "Exportar"}), "Menu: Arquivo › Exportar"},
        {ProfileAction::menu({"Editar"}), "Menu: Editar"},
        {ProfileAction::tool(ContextTool::colorPicker), "Velto Deck: "},
    };
    for (const auto& c : cases) {
        const QString shown = itemDetail(ProfileItem(std::nullopt, "T", "star", c.action));
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.detail))) << shown.toStdString();
    }
    EXPECT_EQ(itemDetail(toolItem(ContextTool::colorPicker)), "Velto Deck: " + detail(ContextTool::colorPicker));
    AppProfile p;
    p.name = "Photoshop";
    EXPECT_EQ(profileEntry(p, false), "Photoshop");
    EXPECT_EQ(profileEntry(p, true), "Photoshop (personalizado)");
}

TEST(DazezAdezuListing, TheSelectionTakesTheHandedProfileOnceThenKeepsThenFollowsTheFront) {
    Store s;
    const QString first = s.profiles.all().front().id;
    const struct {
        std::optional<QString> focus;
        QString selection;
        std::optional<QString> front;
        QString chosen;
    } cases[] = {
        {QString("vscode"), "photoshop", QString("com.adobe.Photoshop"), "vscode"},
        {QString("gone"), "", std::nullopt, "gone"},
        {std::nullopt, "zoom", QString("com.adobe.Photoshop"), "zoom"},
        {std::nullopt, "", QString("com.microsoft.VSCode"), "vscode"},
        {std::nullopt, "", QString("org.example.SemPerfil"), first},
        {std::nullopt, "", std::nullopt, first},
    };
    for (const auto& c : cases) {
        std::optional<QString> focus = c.focus;
        EXPECT_EQ(chooseSelection(focus, c.selection, c.front, s.profiles), c.chosen) << c.chosen.toStdString();
        EXPECT_FALSE(focus);
    }
    EXPECT_EQ(selectionAfterDeletion({}), "");
}

TEST(DazezAdezuListing, ANewProfileForAnApplicationIsMadeOnceAndAServedOneIsReused) {
    Store s;
    const std::size_t before = s.profiles.all().size();
    EXPECT_EQ(profileForApp(s.profiles, "com.adobe.Photoshop", "Photoshop"), "photoshop");
    EXPECT_EQ(s.profiles.all().size(), before);
    EXPECT_EQ(profileForApp(s.profiles, "org.example.Editor", "Editor"), "custom.org.example.Editor");
    EXPECT_EQ(profileForApp(s.profiles, "org.example.Editor", "Outro nome"), "custom.org.example.Editor");
    ASSERT_EQ(s.profiles.custom().size(), 1u);
    EXPECT_EQ(s.profiles.custom().front().name, "Editor");
    EXPECT_TRUE(s.profiles.custom().front().sections.empty());
    // The user's own profile leads the list; deleting it leaves the first built-in one selected.
    EXPECT_EQ(selectionAfterDeletion(s.profiles.all()), "custom.org.example.Editor");
    s.profiles.reset("custom.org.example.Editor");
    EXPECT_EQ(selectionAfterDeletion(s.profiles.all()), "photoshop");
}

TEST(DazezAdezuListing, TheNinthAddedKeyIsPinnedTheTenthNotAndOneToolTwiceIsOneKey) {
    Store s;
    const QString id = profileForApp(s.profiles, "org.example.Editor", "Editor");
    const ContextTool tools[] = {ContextTool::captureRegion, ContextTool::captureWindow, ContextTool::colorPicker,
                                 ContextTool::clipboard,     ContextTool::shelf,         ContextTool::newNote,
                                 ContextTool::notes,         ContextTool::copyURL,       ContextTool::saveLink,
                                 ContextTool::timer};
    for (ContextTool tool : tools) addKeyToProfile(s.profiles, id, toolItem(tool));
    AppProfile p = s.shown(id);
    ASSERT_EQ(p.sections.size(), 1u);
    EXPECT_EQ(p.sections.front().title, "Meus botões");
    EXPECT_EQ(p.sections.front().items.size(), 10u);
    ASSERT_EQ(p.pinned.size(), 9u);
    EXPECT_EQ(p.pinned[8], "t:saveLink");

    // Unpinned, the tenth comes back as a pin when the same tool is added again; no second key.
    s.profiles.update(id, [](AppProfile& q) { q.togglePin("t:captureRegion"); });
    addKeyToProfile(s.profiles, id, toolItem(ContextTool::timer));
    p = s.reread().custom().front();
    EXPECT_EQ(p.sections.front().items.size(), 10u);
    EXPECT_EQ(p.pinned.size(), 9u);
    EXPECT_EQ(p.pinned.back(), "t:timer");

    // "Meus botões" comes after the sections a built-in profile already has.
    addKeyToProfile(s.profiles, "photoshop", toolItem(ContextTool::timer));
    const AppProfile changed = s.shown("photoshop");
    EXPECT_EQ(changed.sections.back().title, "Meus botões");
    EXPECT_GT(changed.sections.size(), 1u);
    EXPECT_TRUE(s.profiles.isModified("photoshop"));
}

TEST(DazezAdezuListing, MovingAStripKeySwapsNeighboursDropsStalePinsAndNeverPassesAnEnd) {
    Store s;
    const QString id = profileForApp(s.profiles, "org.example.Editor", "Editor");
    for (ContextTool tool : {ContextTool::timer, ContextTool::notes, ContextTool::shelf})
        addKeyToProfile(s.profiles, id, toolItem(tool));
    s.profiles.update(id, [](AppProfile& p) { p.pinned.insert(p.pinned.begin() + 1, "t:nothing"); });
    moveStripKey(s.profiles, id, 0, 1);
    EXPECT_EQ(s.shown(id).pinned, (std::vector<QString>{"t:notes", "t:timer", "t:shelf"}));
    moveStripKey(s.profiles, id, 2, -1);
    EXPECT_EQ(s.shown(id).pinned, (std::vector<QString>{"t:notes", "t:shelf", "t:timer"}));

    // Past either end nothing moves, and a built-in profile is not copied for it.
    moveStripKey(s.profiles, id, 0, -1);
    moveStripKey(s.profiles, id, 2, 1);
    EXPECT_EQ(s.shown(id).pinned, (std::vector<QString>{"t:notes", "t:shelf", "t:timer"}));
    moveStripKey(s.profiles, "photoshop", 0, -1);
    EXPECT_FALSE(s.profiles.isModified("photoshop"));
    const std::vector<QString> strip = ids(s.shown("photoshop").pinnedItems());
    moveStripKey(s.profiles, "photoshop", 0, 1);
    ASSERT_GE(strip.size(), 2u);
    EXPECT_EQ(ids(s.shown("photoshop").pinnedItems())[0], strip[1]);
    EXPECT_TRUE(s.profiles.isModified("photoshop"));
}

TEST(DazezAdezuListing, FallbackToolsStartFromTheDefaultsAndAnEmptiedListStaysEmpty) {
    AppSettings settings;
    const std::vector<ContextTool> defaults = defaultContextTools(AppContextCategory::browser);
    ASSERT_FALSE(defaults.empty());
    editTools(settings, AppContextCategory::browser, [&](std::vector<ContextTool>& l) { std::erase(l, defaults.front()); });
    EXPECT_EQ(settings.contextTools.at("browser"), std::vector<ContextTool>(defaults.begin() + 1, defaults.end()));
    EXPECT_FALSE(settings.contextTools.contains("design"));
    editTools(settings, AppContextCategory::browser, [](std::vector<ContextTool>& l) { l.clear(); });
    EXPECT_TRUE(settings.tools(AppContextCategory::browser).empty());
    EXPECT_TRUE(settings.contextTools.at("browser").empty());

    const std::vector<ContextTool> offered = addableTools({ContextTool::timer, ContextTool::captureRegion});
    EXPECT_EQ(offered.size(), allContextTools.size() - 2);
    EXPECT_EQ(offered.front(), ContextTool::captureWindow);
    EXPECT_EQ(std::ranges::count(offered, ContextTool::timer), 0);
    EXPECT_TRUE(addableTools({allContextTools.begin(), allContextTools.end()}).empty());

    // An ignored application is listed once however often it is added.
    std::vector<QString> ignored = withIgnoredApp({}, "org.example.A");
    ignored = withIgnoredApp(ignored, "org.example.A");
    EXPECT_EQ(ignored, (std::vector<QString>{"org.example.A"}));
}

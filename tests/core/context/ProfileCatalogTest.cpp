// The profiles that ship with the application, against their stored form, and the rules that make
// a profile or a symbol when none is stored.

#include "core/context/ProfileCatalog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>

using namespace velto;

namespace {

std::vector<QString> idsOf(const std::vector<AppProfile>& profiles) {
    std::vector<QString> out;
    for (const AppProfile& p : profiles) out.push_back(p.id);
    return out;
}

}  // namespace

// The thirteen profiles, item by item, in the encoder's form: tests/fixtures/context/builtin-profiles.json.
TEST(ProfileCatalog, TheThirteenProfilesAreTheStoredOnes) {
    Json all = json::encode(ProfileCatalog::builtIn());
    for (const AppProfile* meeting : {&ProfileCatalog::meetWeb(), &ProfileCatalog::teamsWeb(), &ProfileCatalog::zoomWeb()})
        all.push_back(toJson(*meeting));
    EXPECT_EQ(QByteArray::fromStdString(json::dumpPretty(all)),
              test::readAll(test::fixture("context/builtin-profiles.json")));
    EXPECT_EQ(idsOf(ProfileCatalog::builtIn()),
              (std::vector<QString>{"photoshop", "illustrator", "aftereffects", "figma", "browsers", "finder", "music",
                                    "vscode", "assistant", "zoom"}));
}

TEST(ProfileCatalog, EveryProfileIsBuiltInWithSectionsByTitleAndPinsThatNameItsOwnItems) {
    std::vector<AppProfile> all = ProfileCatalog::builtIn();
    all.push_back(ProfileCatalog::meetWeb());
    all.push_back(ProfileCatalog::teamsWeb());
    all.push_back(ProfileCatalog::zoomWeb());
    for (const AppProfile& p : all) {
        SCOPED_TRACE(p.id.toStdString());
        EXPECT_TRUE(p.isBuiltIn);
        EXPECT_LE(p.pinned.size(), 8u);
        EXPECT_EQ(p.pinnedItems().size(), p.pinned.size());
        std::set<QString> pins(p.pinned.begin(), p.pinned.end());
        EXPECT_EQ(pins.size(), p.pinned.size());
        for (const ProfileSection& s : p.sections) EXPECT_EQ(s.id, s.title);
        for (const ProfileItem& item : p.allItems()) {
            EXPECT_EQ(item.id, ProfileItem::makeID(item.action));
            EXPECT_EQ(item.action.asMenu(), nullptr);
            if (auto tool = item.action.asTool()) {
                EXPECT_EQ(item.title, title(*tool));
                EXPECT_EQ(item.symbol, symbol(*tool));
            }
        }
    }
    const AppProfile& photoshop = ProfileCatalog::builtIn()[0];
    EXPECT_EQ(photoshop.pinnedItems().front().id, "k:0:v");
    EXPECT_EQ(photoshop.pinnedItems().front().title, "Mover");
    EXPECT_EQ(ProfileCatalog::builtIn()[2].allItems()[20].id, "k:4352:m");
    const AppProfile& figma = ProfileCatalog::builtIn()[3];
    EXPECT_EQ(figma.pinnedItems()[7].action.asTool(), ContextTool::colorPicker);
}

// The profiles of products that run here serve their desktop ids too; no meeting profile serves
// an application.
TEST(ProfileCatalog, ProfilesServeTheLinuxIdsOfTheirProducts) {
    const auto servedBy = [](const QString& id) -> QString {
        for (const AppProfile& p : ProfileCatalog::builtIn())
            if (p.matches(id)) return p.id;
        return {};
    };
    const struct {
        const char* app;
        const char* profile;
    } cases[] = {
        {"firefox-esr", "browsers"}, {"org.mozilla.firefox", "browsers"}, {"google-chrome", "browsers"},
        {"chromium", "browsers"},    {"brave-browser", "browsers"},       {"com.kagi.kagimacOS", ""},
        {"code", "vscode"},          {"com.visualstudio.code", "vscode"}, {"codium", "vscode"},
        {"spotify", "music"},        {"com.spotify.Client", "music"},     {"com.spotify.client", "music"},
        {"Zoom", "zoom"},            {"us.zoom.Zoom", "zoom"},            {"com.apple.finder", "finder"},
        {"org.gnome.Nautilus", "finder"}, {"thunar", "finder"},     {"org.kde.dolphin", "finder"},
        {"nemo", "finder"},          {"caja", "finder"},                  {"pcmanfm", "finder"},
        {"org.gnome.Nautilus.Extra", ""}, {kAssistantAppID, "assistant"},
    };
    for (const auto& c : cases) EXPECT_EQ(servedBy(QString::fromUtf8(c.app)), QString::fromUtf8(c.profile)) << c.app;
    for (const AppProfile* meeting : {&ProfileCatalog::meetWeb(), &ProfileCatalog::teamsWeb(), &ProfileCatalog::zoomWeb()})
        EXPECT_TRUE(meeting->bundleIDs.empty());
    const std::vector<QString> builtInIDs = idsOf(ProfileCatalog::builtIn());
    for (const char* id : {"web.meet", "web.teams", "web.zoom", "fallback.general"})
        EXPECT_EQ(std::ranges::find(builtInIDs, QString::fromUtf8(id)), builtInIDs.end()) << id;
}

TEST(ProfileCatalog, AMeetingGetsItsServicesProfileWhateverItsName) {
    using S = WebMeeting::Service;
    EXPECT_EQ(ProfileCatalog::profile(WebMeeting{S::teams, "Qualquer"}).id, "web.teams");
    EXPECT_EQ(ProfileCatalog::profile(WebMeeting{S::meet, "abc-defg-hij"}).id, "web.meet");
    EXPECT_EQ(ProfileCatalog::profile(WebMeeting{S::zoom, ""}).id, "web.zoom");
}

TEST(ProfileCatalog, MenuTitlesGetTheSymbolOfTheFirstKeywordInTableOrder) {
    const struct {
        const char* title;
        const char* symbol;
    } cases[] = {
        {"Salvar como…", "square.and.arrow.down"},
        {"Nova Janela", "plus.square"},
        {"Configurações…", "gearshape"},
        {"Ajuda", "filemenu.and.selection"},
        {"Executar", "scissors"},  // it holds "cut"
        {"Exportar e Fechar", "xmark.square"},
        {"Preferencias", "filemenu.and.selection"},
        {"Preferências…", "gearshape"},
        {"SALVAR", "square.and.arrow.down"},
        {"CONFIGURAÇÕES", "gearshape"},
        {"Selecionar Tudo", "selection.pin.in.out"},
        {"Tela Cheia", "arrow.up.left.and.arrow.down.right"},
        {"Diminuir", "minus.magnifyingglass"},
        {"", "filemenu.and.selection"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileCatalog::symbol(QString::fromUtf8(c.title)), QString::fromUtf8(c.symbol)) << c.title;
}

TEST(ProfileCatalog, TheFallbackIsTheCategorysToolsInOneSection) {
    const AppProfile none = ProfileCatalog::fallback(AppContextCategory::general, {});
    EXPECT_EQ(none.id, "fallback.general");
    EXPECT_EQ(none.name, "Outros apps");
    ASSERT_EQ(none.sections.size(), 1u);
    EXPECT_EQ(none.sections[0].id, "Velto Deck");
    EXPECT_EQ(none.sections[0].title, "Velto Deck");
    EXPECT_TRUE(none.sections[0].items.empty());
    EXPECT_TRUE(none.pinned.empty());
    EXPECT_TRUE(none.bundleIDs.empty());
    EXPECT_TRUE(none.widgets.empty());
    EXPECT_TRUE(none.isBuiltIn);
    EXPECT_EQ(ProfileCatalog::fallback(AppContextCategory::finder, {}).name, "Gerenciador de arquivos");

    using T = ContextTool;
    const std::vector<T> ten{T::search, T::timer, T::shelf, T::search, T::notes, T::clipboard,
                             T::newNote, T::captureRegion, T::recordScreen, T::colorPicker};
    const AppProfile many = ProfileCatalog::fallback(AppContextCategory::browser, ten);
    EXPECT_EQ(many.id, "fallback.browser");
    EXPECT_EQ(many.name, "Navegador");
    ASSERT_EQ(many.allItems().size(), 10u);
    EXPECT_EQ(many.allItems()[3], ProfileCatalog::toolItem(T::search));
    EXPECT_EQ(many.allItems()[3].title, "Buscar");
    EXPECT_EQ(many.pinned, (std::vector<QString>{"t:search", "t:timer", "t:shelf", "t:search", "t:notes", "t:clipboard",
                                                 "t:newNote", "t:captureRegion"}));
}

TEST(ProfileCatalog, TheUndoPair) {
    const auto& undo = ProfileCatalog::undo();
    ASSERT_EQ(undo.size(), 2u);
    EXPECT_EQ(undo[0].id, "k:256:z");
    EXPECT_EQ(undo[0].title, "Desfazer");
    EXPECT_EQ(undo[0].hint(), "Ctrl+Z");
    EXPECT_EQ(undo[1].id, "k:768:z");
    EXPECT_EQ(undo[1].title, "Refazer");
    EXPECT_EQ(undo[1].hint(), "Ctrl+Shift+Z");
}

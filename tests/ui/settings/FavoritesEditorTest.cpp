// The user's ring as the settings pane edits it, and the catalogue it offers.

#include "ui/settings/FavoritesEditor.h"

#include <gtest/gtest.h>

using namespace velto;
namespace editor = velto::FavoritesEditor;
using Ids = std::vector<QString>;

namespace {
std::vector<QString> categories(const std::vector<editor::Group>& groups) {
    std::vector<QString> out;
    for (const auto& g : groups) out.push_back(g.category);
    return out;
}
const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);
}  // namespace

TEST(FavoritesEditor, EditsKeepEightAtMostAndBringTheRingIn) {
    AppSettings s;
    s.radialRings = {RadialRingKind::general};
    EXPECT_TRUE(editor::add(s, "notes"));
    EXPECT_EQ(s.radialFavorites, Ids{"notes"});
    EXPECT_EQ(s.radialRings, (std::vector<RadialRingKind>{RadialRingKind::general, RadialRingKind::favorites}));
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g"}) EXPECT_TRUE(editor::add(s, id));
    EXPECT_FALSE(editor::add(s, "h")) << "the ninth";
    EXPECT_EQ(s.radialFavorites.size(), 8u);
    EXPECT_EQ(s.radialRings.size(), 2u) << "the ring is added once";

    struct Case {
        const char* name;
        int position, step;
        Ids after;
    };
    const Case moves[] = {
        {"down", 0, 1, {"y", "x", "z"}},
        {"up", 2, -1, {"x", "z", "y"}},
        {"first up: nothing", 0, -1, {"x", "y", "z"}},
        {"last down: nothing", 2, 1, {"x", "y", "z"}},
        {"outside: nothing", 5, -1, {"x", "y", "z"}},
    };
    for (const Case& c : moves) {
        s.radialFavorites = {"x", "y", "z"};
        editor::move(s, c.position, c.step);
        EXPECT_EQ(s.radialFavorites, c.after) << c.name;
    }
    editor::remove(s, 1);
    EXPECT_EQ(s.radialFavorites, (Ids{"x", "z"}));
    editor::restore(s);
    EXPECT_TRUE(s.radialFavorites.empty());
    EXPECT_EQ(s.radialRings.size(), 2u) << "restoring leaves the rings";

    AppSettings fresh;
    fresh.radialRings = {};
    editor::suggest(fresh);
    EXPECT_EQ(fresh.radialFavorites, AppSettings::radialFavoritesPreset());
    EXPECT_EQ(fresh.radialFavorites.size(), 6u);
    EXPECT_EQ(fresh.radialRings, std::vector<RadialRingKind>{RadialRingKind::favorites});
}

TEST(FavoritesEditor, TheCatalogueIsSearchedIgnoringCaseAndAccentsAndGroupedInCodePointOrder) {
    const auto all = editor::catalogue({}, {}, kBrazil);
    EXPECT_EQ(categories(all), (Ids{"Arquivos", "Capturas", "Clipboard", "Grupos", "Música", "Notas", "Sistema", "Timers"}));
    std::size_t count = 0;
    for (const auto& g : all) count += g.entries.size();
    EXPECT_EQ(count, 27u);
    // "Sistema" keeps its entries in catalogue order, the last two after the groups.
    EXPECT_EQ(all[6].entries.back().id, "nextMeeting");

    // "musica" keeps the whole "Música" group and the titles that contain the word elsewhere.
    const auto music = editor::catalogue({}, "musica", kBrazil);
    ASSERT_EQ(categories(music), (Ids{"Grupos", "Música"}));
    EXPECT_EQ(music[0].entries.size(), 1u);
    EXPECT_EQ(music[0].entries[0].id, "musicGroup");
    EXPECT_EQ(music[1].entries.size(), 3u);

    // Chosen actions leave the catalogue; a query matching nothing leaves no group.
    const Ids without = categories(editor::catalogue({"clipboard", "copyLast"}, {}, kBrazil));
    EXPECT_EQ(without, (Ids{"Arquivos", "Capturas", "Grupos", "Música", "Notas", "Sistema", "Timers"}));
    EXPECT_TRUE(editor::catalogue({}, "xyzzy", kBrazil).empty());

    const struct {
        const char* text;
        const char* query;
        bool found;
    } contains[] = {{"Ícones da Mesa", "icones", true}, {"Conta-gotas", "GOTAS", true}, {"Captura", "capturar", false},
                    {"Notas", "", true}};
    for (const auto& c : contains)
        EXPECT_EQ(editor::contains(QString::fromUtf8(c.text), QString::fromUtf8(c.query), kBrazil), c.found) << c.text;
}

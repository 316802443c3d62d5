// The Tools module's rules without drawing: card and content widths, the header's texts, the keys'
// tooltips, the menu card's search, placeholder and rows, and pinning a command into the profile.

#include "ui/modules/tools/ToolsListing.h"

#include "core/context/ProfileCatalog.h"
#include "core/context/ProfileStore.h"
#include "core/support/Clock.h"
#include "ui/panel/ContextStrip.h"
#include "ui/panel/SideTools.h"
#include "ui/panel/TouchKey.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace velto;
using namespace velto::ToolsListing;

namespace {

ProfileItem tool(ContextTool t) { return ProfileItem(std::nullopt, title(t), symbol(t), ProfileAction::tool(t)); }

std::vector<ProfileItem> keys(std::size_t n) {
    std::vector<ProfileItem> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(ProfileItem(QStringLiteral("k%1").arg(i), QStringLiteral("K%1").arg(i), "star",
                                  ProfileAction::shortcut(Shortcut(QString::number(i % 10), KeyCombo::Modifiers::command))));
    return out;
}

std::optional<SmartContext> context(const QString& bundleID, std::vector<std::size_t> sections, std::vector<ProfileWidget> widgets,
                     bool own = true) {
    SmartContext c;
    c.app = FrontApp{bundleID, QStringLiteral("Adobe Photoshop 2025"), 77};
    c.hasOwnProfile = own;
    std::vector<ProfileSection> s;
    for (std::size_t i = 0; i < sections.size(); ++i) s.emplace_back(QStringLiteral("S%1").arg(i), keys(sections[i]));
    c.profile = AppProfile("p", "P", {bundleID}, s, widgets, std::nullopt, false);
    return std::optional<SmartContext>(c);
}

MenuCommand command(QStringList path) { return MenuCommand{std::move(path), true, std::nullopt}; }

}  // namespace

TEST(ToolsListing, CardsAndContentWidths) {
    const std::pair<std::size_t, double> sections[] = {{0, 132}, {1, 132}, {2, 132}, {3, 132}, {4, 132},
                                                       {5, 192}, {6, 192}, {8, 252}, {9, 312}, {10, 312}};
    for (const auto& [n, width] : sections) EXPECT_EQ(sectionWidth(n), width) << n << " keys";
    EXPECT_EQ(columns(5), 3);

    struct Case {
        const char* name;
        std::optional<SmartContext> context;
        double width;
    };
    const Case cases[] = {
        {"no context", std::nullopt, 560},
        {"writing without a profile: 5 tools", context("org.gnome.TextEditor", {5}, {}, false), 502},
        {"Photoshop with colours, 8 and 4 keys", context("com.adobe.Photoshop", {8, 4}, {ProfileWidget::adobeColors}), 1014},
        {"colours asked by another application", context("org.gimp.GIMP", {8, 4}, {ProfileWidget::adobeColors}), 252 + 132 + 300 + 20},
        {"a new empty profile", context("org.gnome.TextEditor", {}, {}), 300},
    };
    for (const Case& c : cases) EXPECT_EQ(contentWidth(c.context), c.width) << c.name;
    EXPECT_TRUE(showsColors(*context("com.adobe.illustrator", {}, {ProfileWidget::adobeColors})));
    EXPECT_FALSE(showsColors(*context("com.adobe.illustrator", {}, {ProfileWidget::media})));
}

TEST(ToolsListing, HeaderTextsAndKeyTooltips) {
    SmartContext writing = *context("org.gnome.TextEditor", {5}, {}, false);
    writing.category = AppContextCategory::writing;
    EXPECT_EQ(profileState(writing, false), "sem perfil — ferramentas de escrita");
    const SmartContext own = *context("org.gnome.TextEditor", {2}, {});
    EXPECT_EQ(profileState(own, false), "perfil pronto");
    EXPECT_EQ(profileState(own, true), "perfil personalizado");
    EXPECT_EQ(emptyMessage(false), "O Dazez Adezu está desligado.");
    EXPECT_EQ(emptyMessage(true), "Abra um programa para ver as ferramentas dele aqui.");

    // The strip's header.
    EXPECT_EQ(ContextStrip::appName(own), "Photoshop 2025");
    EXPECT_EQ(ContextStrip::label(own), "Ferramentas");
    EXPECT_EQ(ContextStrip::label(writing), title(AppContextCategory::writing));
    SmartContext many = *context("org.gnome.TextEditor", {12}, {});
    many.profile.pinned.clear();
    for (const auto& item : many.profile.allItems()) many.profile.pinned.push_back(item.id);
    EXPECT_EQ(ContextStrip::keys(many, 9).size(), 9u);

    const ProfileItem exportKey(std::nullopt, "Exportar", "square.and.arrow.up",
                                ProfileAction::shortcut(Shortcut("e", KeyCombo::Modifiers::command)));
    EXPECT_EQ(TouchKey::tooltip(exportKey), "Exportar (Ctrl+E)");
    EXPECT_EQ(TouchKey::tooltip(commandItem({"Arquivo", "Exportar"})), "Exportar");
    EXPECT_EQ(TouchKey::tooltip(tool(ContextTool::timer)), title(ContextTool::timer));
    EXPECT_EQ(SideToolsChevron::tooltip(false), "Ferramentas do app em uso");
    EXPECT_EQ(SideToolsChevron::tooltip(true), "Fechar ferramentas");
    EXPECT_EQ(SmartToggle::tooltip(false, "Editor de texto"), "Ferramentas do Editor de texto");
    EXPECT_EQ(SmartToggle::tooltip(true, "Editor de texto"), "Voltar");
}

TEST(ToolsListing, TheMenuCardSearchesKeepsTwelveInMenuOrderForTies) {
    std::vector<MenuCommand> commands;
    for (int i = 0; i < 30; ++i) commands.push_back(command({"Arquivo", QStringLiteral("Exportar %1").arg(i, 2, 10, QChar('0'))}));
    commands.push_back(command({"Exportar"}));  // the best: the whole text is the term
    commands.push_back(command({"Editar", "Desfazer"}));
    const auto results = search(commands, "exportar");
    ASSERT_EQ(results.size(), 12u);
    EXPECT_EQ(results[0].path, QStringList{"Exportar"});
    for (int i = 1; i < 12; ++i) EXPECT_EQ(results[std::size_t(i)].title(), QStringLiteral("Exportar %1").arg(i - 1, 2, 10, QChar('0')));

    const std::vector<MenuCommand> png{command({"Arquivo", "Exportar", "PNG"})};
    EXPECT_EQ(search(png, "export png").size(), 1u);
    EXPECT_TRUE(search(png, "exportar jpeg").empty());
    EXPECT_TRUE(search(png, "   ").empty());
    EXPECT_EQ(noResult("   "), "Nenhum comando com “   ”.");
    EXPECT_EQ(noResult("xyz"), "Nenhum comando com “xyz”.");
    // "Lendo menus…" only while a read runs; then what it found, or why none could run.
    const std::tuple<std::size_t, MenuRead, QString> placeholders[] = {
        {0, MenuRead::reading, "Lendo menus…"},
        {0, MenuRead::ended, "Nenhum menu encontrado neste app"},
        {0, MenuRead::unavailable, "Menus indisponíveis sem Acessibilidade"},
        {214, MenuRead::reading, "Buscar entre 214 comandos"},
        {214, MenuRead::ended, "Buscar entre 214 comandos"},
        {3, MenuRead::unavailable, "Buscar entre 3 comandos"},
    };
    for (const auto& [commands, read, text] : placeholders) EXPECT_EQ(placeholder(commands, read), text) << commands;
    EXPECT_EQ(cardTitle("TextEdit"), "Menus do TextEdit");
}

TEST(ToolsListing, MostUsedRowsTakeTheirShortcutsFromTheMenus) {
    SmartContext c = *context("org.gnome.TextEditor", {}, {}, false);
    c.learned = {commandItem({"Arquivo", "Salvar"}), commandItem({"Arquivo", "Sumiu"}), tool(ContextTool::search)};
    const std::vector<MenuCommand> menus{
        {{"Arquivo", "Salvar"}, false, MenuShortcut{KeyCombo::Modifiers::command, "S"}}};
    const auto rows = mostUsed(c, menus);
    ASSERT_EQ(rows.size(), 2u);  // the tool gives no row
    EXPECT_EQ(rows[0].path, (QStringList{"Arquivo", "Salvar"}));
    EXPECT_TRUE(rows[0].isEnabled);
    ASSERT_TRUE(rows[0].shortcut);
    EXPECT_EQ(rows[0].shortcut->display(), "Ctrl+S");
    EXPECT_FALSE(rows[1].shortcut);
}

TEST(ToolsListing, PinningAddsTheCommandToTheMenusSectionOnce) {
    ManualClock clock;
    ProfileStore profiles(std::nullopt, std::nullopt, clock);
    SmartContext c = *context("org.gnome.TextEditor", {}, {}, false);
    c.app.name = "Editor de texto";
    const ProfileItem save = commandItem({"Arquivo", "Salvar"});
    EXPECT_EQ(save.id, "m:Arquivo›Salvar");
    EXPECT_FALSE(isInProfile(c, save));  // never filled without an own profile

    pin(profiles, c, save);
    auto made = profiles.profile("org.gnome.TextEditor");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->id, "custom.org.gnome.TextEditor");
    ASSERT_EQ(made->sections.size(), 1u);
    EXPECT_EQ(made->sections[0].title, "Menus");
    EXPECT_EQ(made->pinned, std::vector<QString>{save.id});

    // Now the application has its own profile: pinned again, nothing doubles.
    c.hasOwnProfile = true;
    c.profile = *made;
    EXPECT_TRUE(isInProfile(c, save));
    pin(profiles, c, save);
    pin(profiles, c, commandItem({"Arquivo", "Abrir"}));
    made = profiles.profile("org.gnome.TextEditor");
    ASSERT_EQ(made->sections.size(), 1u);
    EXPECT_EQ(made->sections[0].items.size(), 2u);
    EXPECT_EQ(made->pinned, (std::vector<QString>{save.id, "m:Arquivo›Abrir"}));
}

// Which category an application id falls in, and the texts of the categories and tools that name
// the file manager.

#include "core/context/AppContextCategory.h"
#include "core/context/ContextTool.h"

#include <gtest/gtest.h>

#include <set>

using namespace velto;

TEST(Category, LookupsFollowTheTableExactlyWithPrefixesOnlyWhereAnEntryEndsInAFullStop) {
    using C = AppContextCategory;
    const struct {
        const char* id;
        C expected;
    } cases[] = {
        {"com.jetbrains.intellij", C::code},
        {"com.jetbrains.IntelliJ-IDEA-Community", C::code},  // JetBrains' Flatpak
        {"com.jetbrains", C::general},
        {"com.jetbrains.", C::code},
        {"com.sublimetext.4", C::code},
        {"com.apple.finder", C::finder},
        {"com.apple.Finder", C::general},
        {"com.microsoft.teams2", C::meeting},
        {"com.microsoft.teams.beta", C::general},
        {"com.apple.Safari", C::browser},
        {"firefox-esr", C::browser},
        {"org.mozilla.firefox", C::browser},
        {"google-chrome", C::browser},
        {"chromium", C::browser},
        {"brave-browser", C::browser},
        {"code", C::code},
        {"com.visualstudio.code", C::code},
        {"Code", C::general},
        {"org.gnome.Terminal", C::code},
        {"org.kde.konsole", C::code},
        {"Zoom", C::meeting},
        {"zoom", C::general},
        {"us.zoom.Zoom", C::meeting},
        {"com.slack.Slack", C::meeting},
        {"md.obsidian.Obsidian", C::writing},
        {"md.obsidian", C::writing},
        {"md.obsidian.", C::general},
        {"org.gnome.TextEditor", C::writing},
        {"com.figma.Desktop", C::design},
        {kAssistantAppID, C::code},
        // No file manager is a `finder`: none hands its selection over.
        {"org.gnome.Nautilus", C::general},
        {"org.kde.dolphin", C::general},
        {"", C::general},
    };
    for (const auto& c : cases) EXPECT_EQ(categoryFor(QString::fromUtf8(c.id)), c.expected) << c.id;
}

TEST(Category, AnOverrideWinsWhateverItNamesAndMatchesOnlyItsOwnId) {
    using C = AppContextCategory;
    const std::map<QString, C> overrides{{"com.apple.Safari", C::code}, {"firefox-esr", C::general}};
    EXPECT_EQ(categoryFor("com.apple.Safari", overrides), C::code);
    EXPECT_EQ(categoryFor("firefox-esr", overrides), C::general);
    EXPECT_EQ(categoryFor("com.apple.safari", overrides), C::general);
    EXPECT_EQ(categoryFor("com.google.Chrome", overrides), C::browser);
    EXPECT_EQ(categoryFor("com.google.Chrome", {}), C::browser);
}

// The answer never depends on the order the categories are tried in: no entry, nor an id under a
// prefix entry, matches an entry of another category; and no entry is listed twice.
TEST(Category, NoIdMatchesTwoCategories) {
    std::set<QString> seen;
    for (const KnownApplications& known : knownApplications()) {
        EXPECT_NE(known.category, AppContextCategory::general);
        for (const QString& entry : known.entries) {
            EXPECT_TRUE(seen.insert(entry).second) << entry.toStdString();
            const QStringList probes{entry, entry + QStringLiteral("x"), entry + QStringLiteral(".x")};
            for (const QString& probe : probes) {
                if (!idEntryMatches(entry, probe)) continue;
                for (const KnownApplications& other : knownApplications()) {
                    if (other.category == known.category) continue;
                    for (const QString& theirs : other.entries)
                        EXPECT_FALSE(idEntryMatches(theirs, probe))
                            << probe.toStdString() << " matches " << theirs.toStdString();
                }
            }
        }
    }
}

TEST(Category, TheFileManagerIsNamedAsTheDesktopNamesIt) {
    EXPECT_EQ(title(AppContextCategory::finder), "Gerenciador de arquivos");
    EXPECT_EQ(detail(ContextTool::finderActions), "Ferramentas do Velto Deck para a seleção do gerenciador de arquivos");
    EXPECT_EQ(detail(ContextTool::compressSelection), "Compacta a seleção do gerenciador de arquivos em ZIP");
    for (ContextTool tool : allContextTools) {
        EXPECT_FALSE(detail(tool).contains("Finder")) << json::toRaw(tool);
        EXPECT_FALSE(title(tool).contains("Finder")) << json::toRaw(tool);
    }
    for (AppContextCategory category : allAppContextCategories) EXPECT_FALSE(title(category).contains("Finder"));
}

TEST(Category, AToolReadsItsEarlierNameAndIsWrittenByItsOwn) {
    EXPECT_EQ(json::decode<ContextTool>(Json("recipes")), ContextTool::finderActions);
    EXPECT_EQ(json::encode(json::decode<ContextTool>(Json("recipes"))), Json("finderActions"));
    try {
        json::decode<ContextTool>(Json("Recipes"));
        FAIL() << "decoded";
    } catch (const json::CodingError& e) {
        EXPECT_STREQ(e.what(), "Ferramenta desconhecida: Recipes");
    }
    EXPECT_EQ(json::fromRaw<ContextTool>("recipes"), std::nullopt);
    EXPECT_THROW(json::decode<AppContextCategory>(Json("Finder")), json::CodingError);
}

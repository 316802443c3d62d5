// Which profile and keys the toolbar offers for the application in front, in the order the rules
// are tried, and the keys the strip shows.

#include "core/context/ProfileCatalog.h"
#include "core/context/ProfileStore.h"
#include "core/context/SmartContext.h"
#include "core/settings/AppSettings.h"

#include "ContextTestSupport.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Context : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    ProfileStore profiles{std::nullopt, std::nullopt, clock};
    AppSettings settings;

    std::optional<SmartContext> resolve(const QString& app, std::optional<WebMeeting> meeting = std::nullopt) {
        return SmartContext::resolve(settings.contextChoices(), FrontApp{app, QStringLiteral("Nome"), 4242}, meeting, profiles);
    }
    // Menu commands used in an application, the later ones more often.
    void use(const QString& app, int commands) {
        for (int n = 0; n < commands; ++n)
            for (int i = 0; i <= n; ++i) {
                clock.advance(1);
                profiles.recordMenuUse({"Menu", QStringLiteral("Comando %1").arg(n)}, app);
            }
    }
};

}  // namespace

TEST_F(Context, NoContextWhenOffWhenNothingIsInFrontOrForAnIgnoredApplication) {
    EXPECT_TRUE(resolve("org.gnome.TextEditor"));
    EXPECT_FALSE(SmartContext::resolve(settings.contextChoices(), std::nullopt, std::nullopt, profiles));
    settings.dazezAdezuIgnoredApps = {"org.gnome.TextEditor"};
    EXPECT_FALSE(resolve("org.gnome.TextEditor"));
    // Even during a meeting.
    EXPECT_FALSE(resolve("org.gnome.TextEditor", WebMeeting{WebMeeting::Service::meet, "abc-defg-hij"}));
    // The ignore list compares exactly.
    EXPECT_TRUE(resolve("org.gnome.texteditor"));
    settings.dazezAdezuIgnoredApps.clear();
    settings.dazezAdezuEnabled = false;
    EXPECT_FALSE(resolve("org.gnome.TextEditor"));
}

TEST_F(Context, AMeetingWinsOverTheBrowsersOwnProfileAndBringsNoLearnedKeys) {
    profiles.save(AppProfile("custom.firefox-esr", "Firefox", {"firefox-esr"}, {}, {}, std::nullopt, false));
    use("firefox-esr", 3);
    const auto plain = resolve("firefox-esr");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->profile.id, "custom.firefox-esr");
    EXPECT_EQ(plain->category, AppContextCategory::browser);
    EXPECT_EQ(plain->learned.size(), 3u);

    const auto meeting = resolve("firefox-esr", WebMeeting{WebMeeting::Service::teams, "Reunião"});
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->category, AppContextCategory::meeting);
    EXPECT_EQ(meeting->profile, ProfileCatalog::teamsWeb());
    EXPECT_TRUE(meeting->hasOwnProfile);
    EXPECT_TRUE(meeting->learned.empty());
    EXPECT_EQ(meeting->stripItems(), ProfileCatalog::teamsWeb().pinnedItems());
    EXPECT_EQ(meeting->app, (FrontApp{"firefox-esr", "Nome", 4242}));
}

TEST_F(Context, WithoutAProfileTheCategorysToolsAndTheFourMostUsedCommandsFillTheStrip) {
    const auto bare = resolve("org.gnome.TextEditor");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->category, AppContextCategory::writing);
    EXPECT_FALSE(bare->hasOwnProfile);
    EXPECT_EQ(bare->profile, ProfileCatalog::fallback(AppContextCategory::writing, settings.tools(AppContextCategory::writing)));
    EXPECT_TRUE(bare->learned.empty());
    EXPECT_EQ(test::itemIDs(bare->stripItems()), (std::vector<QString>{"t:newNote", "t:clipboard", "t:captureRegion", "t:search"}));

    use("org.gnome.TextEditor", 8);
    const auto learned = resolve("org.gnome.TextEditor");
    ASSERT_EQ(learned->learned.size(), 6u);
    EXPECT_EQ(learned->learned[0].title, "Comando 7");
    EXPECT_EQ(learned->learned[5].title, "Comando 2");
    EXPECT_EQ(test::itemIDs(learned->stripItems()),
              (std::vector<QString>{"t:newNote", "t:clipboard", "t:captureRegion", "t:search",
                                    QString::fromUtf8("m:Menu›Comando 7"), QString::fromUtf8("m:Menu›Comando 6"),
                                    QString::fromUtf8("m:Menu›Comando 5"), QString::fromUtf8("m:Menu›Comando 4")}));

    // The user's tools for the category, and the user's category for the application.
    settings.contextTools["code"] = {ContextTool::timer};
    settings.appContextOverrides["org.gnome.TextEditor"] = AppContextCategory::code;
    const auto chosen = resolve("org.gnome.TextEditor");
    EXPECT_EQ(chosen->category, AppContextCategory::code);
    EXPECT_EQ(chosen->profile.id, "fallback.code");
    EXPECT_EQ(test::itemIDs(chosen->stripItems()).front(), "t:timer");
    EXPECT_EQ(chosen->stripItems().size(), 5u);
}

TEST_F(Context, AnOwnProfileShowsOnlyItsPinsEvenWithLearnedKeys) {
    const auto photoshop = resolve("com.adobe.Photoshop");
    ASSERT_TRUE(photoshop);
    EXPECT_TRUE(photoshop->hasOwnProfile);
    EXPECT_EQ(photoshop->category, AppContextCategory::design);
    EXPECT_EQ(photoshop->stripItems(), ProfileCatalog::builtIn()[0].pinnedItems());

    const AppProfile mine = profiles.createProfile("org.gnome.TextEditor", "Editor");
    use("org.gnome.TextEditor", 2);
    const auto own = resolve("org.gnome.TextEditor");
    EXPECT_TRUE(own->hasOwnProfile);
    EXPECT_EQ(own->profile, mine);
    EXPECT_EQ(own->learned.size(), 2u);
    EXPECT_TRUE(own->stripItems().empty());
}

TEST_F(Context, ALearnedKeyIsTheMenuPathTitledByItsLastTitle) {
    const ProfileItem png = SmartContext::learnedItem(MenuUsage::Entry{{"Arquivo", "Exportar", "PNG"}, 3, clock.now()});
    EXPECT_EQ(png.id, QString::fromUtf8("m:Arquivo›Exportar›PNG"));
    EXPECT_EQ(png.title, "PNG");
    EXPECT_EQ(png.symbol, "filemenu.and.selection");
    EXPECT_EQ(*png.action.asMenu(), (QStringList{"Arquivo", "Exportar", "PNG"}));
    EXPECT_EQ(SmartContext::learnedItem(MenuUsage::Entry{{"Arquivo", "Salvar como…"}, 1, clock.now()}).symbol,
              "square.and.arrow.down");
    const ProfileItem empty = SmartContext::learnedItem(MenuUsage::Entry{{}, 1, clock.now()});
    EXPECT_EQ(empty.title, "");
    EXPECT_EQ(empty.id, "m:");
}

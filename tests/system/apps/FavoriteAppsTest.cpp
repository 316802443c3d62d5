// Favourite applications: desktop entries the catalogue knows, at most six, added in order with
// one toast, refused when full or from outside the application folders.

#include "system/apps/FavoriteApps.h"

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryAppCatalog.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Fixture {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC)};
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    ActivityCenter activity{std::nullopt, 30, clock};
    MemoryAppCatalog apps;
    FavoriteApps favorites{settings, activity, apps, clock};

    Fixture() {
        for (int i = 1; i <= 9; ++i) install(QStringLiteral("app%1").arg(i));
        apps.install(AppEntry{"Maiusc", QStringLiteral("Maiúsculas"), {}, "/usr/share/applications/Maiusc.DESKTOP"});
    }
    void install(const QString& id) {
        apps.install(AppEntry{id, QStringLiteral("App ") + id.mid(3), QStringLiteral("icon"), path(id)});
    }
    static QString path(const QString& id) { return QStringLiteral("/usr/share/applications/") + id + ".desktop"; }
    static QUrl url(const QString& id) { return QUrl::fromLocalFile(path(id)); }
    void store(const std::vector<QString>& ids) {
        settings.update([&](AppSettings& s) {
            s.favoriteApps.clear();
            for (const QString& id : ids) s.favoriteApps.push_back(path(id));
        });
    }
    std::vector<QString> stored() const {
        std::vector<QString> out;
        for (const QString& p : settings.settings().favoriteApps) out.push_back(p.section('/', -1).chopped(8));
        return out;
    }
};

}  // namespace

TEST(FavoriteApps, AddsNewEntriesInOrderUpToSix) {
    struct Case {
        const char* name;
        std::vector<QString> before;
        QList<QUrl> dropped;
        std::vector<QString> after;
        QString title;
        std::optional<QString> detail;
    };
    const Case cases[] = {
        {"two into none", {}, {Fixture::url("app1"), Fixture::url("app2")}, {"app1", "app2"}, "2 apps nos Favoritos",
         std::nullopt},
        {"one", {"app1"}, {Fixture::url("app2")}, {"app1", "app2"}, "Adicionado aos Favoritos", "App 2"},
        {"four and three", {"app1", "app2", "app3", "app4"},
         {Fixture::url("app5"), Fixture::url("app6"), Fixture::url("app7")},
         {"app1", "app2", "app3", "app4", "app5", "app6"}, "2 apps nos Favoritos", std::nullopt},
        {"capitals and a document", {},
         {QUrl::fromLocalFile("/usr/share/applications/Maiusc.DESKTOP"), QUrl::fromLocalFile("/home/u/nota.txt")},
         {"Maiusc"}, "Adicionado aos Favoritos", "Maiúsculas"},
        {"only documents", {}, {QUrl::fromLocalFile("/home/u/nota.txt"), QUrl("https://example.org/a.desktop")},
         {}, "", std::nullopt},
        {"one missing pruned", {"app1", "gone", "app2", "app3", "app4", "app5"}, {Fixture::url("app6")},
         {"app1", "app2", "app3", "app4", "app5", "app6"}, "Adicionado aos Favoritos", "App 6"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.store(c.before);
        f.favorites.add(c.dropped);
        if (c.title.isEmpty()) {
            EXPECT_EQ(f.stored(), c.before) << c.name;
            EXPECT_FALSE(f.activity.feedback()) << c.name;
            continue;
        }
        EXPECT_EQ(f.stored(), c.after) << c.name;
        ASSERT_TRUE(f.activity.feedback()) << c.name;
        EXPECT_EQ(f.activity.feedback()->title, c.title) << c.name;
        EXPECT_EQ(f.activity.feedback()->detail, c.detail) << c.name;
        EXPECT_EQ(f.activity.feedback()->style, FeedbackStyle::success) << c.name;
        EXPECT_EQ(f.activity.feedback()->symbol, "star.fill") << c.name;
        EXPECT_TRUE(f.activity.history().isEmpty()) << c.name;  // a toast only
    }
}

TEST(FavoriteApps, AFullListRefusesWithoutWriting) {
    Fixture f;
    f.store({"app1", "app2", "app3", "app4", "app5", "app6"});
    f.settings.update([](AppSettings& s) { s.hiddenHomeCards = {"favorites"}; });
    QSignalSpy writes(&f.settings, &SettingsStore::settingsChanged);
    f.favorites.add({Fixture::url("app7")});
    EXPECT_EQ(writes.count(), 0);
    ASSERT_TRUE(f.activity.feedback());
    EXPECT_EQ(f.activity.feedback()->title, "Favoritos cheios");
    EXPECT_EQ(f.activity.feedback()->detail, "Remova um app (clique direito) para adicionar outro.");
    EXPECT_EQ(f.activity.feedback()->style, FeedbackStyle::info);  // a refusal, not a success
    EXPECT_EQ(f.settings.settings().hiddenHomeCards, std::vector<QString>{"favorites"});
}

TEST(FavoriteApps, NothingNewWritesNothingAndShowsNothing) {
    Fixture f;
    f.store({"app1", "app2"});
    QSignalSpy writes(&f.settings, &SettingsStore::settingsChanged);
    f.favorites.add({Fixture::url("app2"), Fixture::url("app1"), Fixture::url("app2")});
    // An entry outside the application folders, however it is named, is not added.
    f.favorites.add({QUrl::fromLocalFile("/home/u/Downloads/app3.desktop")});
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(f.activity.feedback());
}

TEST(FavoriteApps, AnAdditionShowsTheCardAndTheModuleAgain) {
    Fixture f;
    f.settings.update([](AppSettings& s) {
        s.hiddenHomeCards = {"favorites", "notes", "favorites"};
        s.hiddenModules = {"home", "mail"};
    });
    f.favorites.add({Fixture::url("app1")});
    EXPECT_EQ(f.settings.settings().hiddenHomeCards, std::vector<QString>{"notes"});
    EXPECT_EQ(f.settings.settings().hiddenModules, std::vector<QString>{"mail"});
}

TEST(FavoriteApps, ShowsAndStartsOnlyWhatTheCatalogueKnows) {
    Fixture f;
    f.settings.update([](AppSettings& s) {
        s.favoriteApps = {Fixture::path("app1"), "/home/u/Downloads/evil.desktop", Fixture::path("app2"),
                          Fixture::path("app3"), Fixture::path("app4"), Fixture::path("app5"),
                          Fixture::path("app6"), Fixture::path("app7")};
    });
    std::vector<QString> shown;
    for (const AppEntry& app : f.favorites.shown()) shown.push_back(app.id);
    EXPECT_EQ(shown, (std::vector<QString>{"app1", "app2", "app3", "app4", "app5", "app6"}));

    ASSERT_TRUE(f.favorites.launch(Fixture::path("app2")));
    EXPECT_EQ(f.apps.launched, std::vector<QString>{"app2"});
    EXPECT_FALSE(f.favorites.launch("/home/u/Downloads/evil.desktop"));
    f.apps.refuseLaunch.insert("app3", "Falhou ao iniciar");
    const auto refused = f.favorites.launch(Fixture::path("app3"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Falhou ao iniciar");
    EXPECT_EQ(f.apps.launched.size(), 1u);

    f.settings.update([](AppSettings& s) { s.favoriteApps.push_back(Fixture::path("app2")); });
    f.favorites.remove(Fixture::path("app2"));
    EXPECT_EQ(std::count(f.settings.settings().favoriteApps.begin(), f.settings.settings().favoriteApps.end(),
                         Fixture::path("app2")),
              0);
}

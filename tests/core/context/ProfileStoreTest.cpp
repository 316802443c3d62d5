// Learned menu use and the profile store: ranking, the cap, what is written and when, and what
// happens to a file that cannot be read.

#include "core/context/ProfileCatalog.h"
#include "core/context/ProfileStore.h"
#include "core/persistence/DataCipher.h"
#include "support/ObeyFilePermissions.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

DataCipher cipher(char fill) { return *DataCipher::create(QByteArray(DataCipher::keyLength, fill)); }

const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

QStringList path(int n) { return {QStringLiteral("Menu"), QStringLiteral("Item %1").arg(n)}; }

std::vector<QStringList> paths(const std::vector<MenuUsage::Entry>& entries) {
    std::vector<QStringList> out;
    for (const auto& e : entries) out.push_back(e.path);
    return out;
}

struct Profiles : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock{t0};
    QString file = dir.file("Velto Deck/profiles.json");

    QStringList folder() const {
        return QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    qint64 modified() const { return QFileInfo(file).lastModified().toMSecsSinceEpoch(); }
};

}  // namespace

TEST(MenuUsage, CountsOnePathPerEntryAndRanksByCountThenRecency) {
    MenuUsage usage;
    const QStringList save{"File", "Save"};
    for (int i = 0; i < 3; ++i) usage.record(save, "app", t0.addSecs(i));
    usage.record({"File", "Open"}, "app", t0.addSecs(10));
    usage.record({"File", "Close"}, "app", t0.addSecs(5));
    usage.record({}, "app", t0.addSecs(20));
    usage.record({}, "other", t0);
    ASSERT_EQ(usage.apps.size(), 1u);
    const auto& list = usage.apps.at("app");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (MenuUsage::Entry{save, 3, t0.addSecs(2)}));
    EXPECT_EQ(paths(list), (std::vector<QStringList>{save, {"File", "Open"}, {"File", "Close"}}));
    // Paths compare element by element: "File › Save" is not "File Save".
    usage.record({"File Save"}, "app", t0.addSecs(30));
    EXPECT_EQ(usage.apps.at("app").size(), 4u);

    EXPECT_EQ(usage.top("app", 2).size(), 2u);
    EXPECT_EQ(usage.top("app", 99).size(), 4u);
    EXPECT_TRUE(usage.top("app", 0).empty());
    EXPECT_TRUE(usage.top("never", 6).empty());
}

TEST(MenuUsage, AFullListDropsTheNewcomerOrItsOldestSingleUse) {
    MenuUsage usage;
    for (int n = 0; n < 60; ++n)
        for (int use = 0; use < 2; ++use) usage.record(path(n), "app", t0.addSecs(n));
    usage.record(path(60), "app", t0.addSecs(100));
    ASSERT_EQ(usage.apps.at("app").size(), 60u);
    EXPECT_EQ(std::ranges::count(paths(usage.apps.at("app")), path(60)), 0);

    // Once some have count 1, the oldest of them goes instead of the newcomer.
    MenuUsage ones;
    for (int n = 0; n < 60; ++n) ones.record(path(n), "app", t0.addSecs(n));
    ones.record(path(60), "app", t0.addSecs(100));
    const auto kept = paths(ones.apps.at("app"));
    ASSERT_EQ(kept.size(), 60u);
    EXPECT_EQ(kept.front(), path(60));
    EXPECT_EQ(std::ranges::count(kept, path(0)), 0);
    EXPECT_EQ(kept.back(), path(1));
}

// The file keeps whole seconds: entries used within one second compare equal after a reload and
// keep the order they had.
TEST_F(Profiles, TiesKeepTheirOrderAcrossAReload) {
    std::vector<QStringList> order;
    {
        ProfileStore store(file, std::nullopt, clock);
        clock.advance(0.1);
        store.recordMenuUse({"A"}, "app");
        clock.advance(0.5);
        store.recordMenuUse({"B"}, "app");
        clock.advance(0.2);
        store.recordMenuUse({"C"}, "app");
        order = paths(store.usage().apps.at("app"));
        EXPECT_EQ(order, (std::vector<QStringList>{{"C"}, {"B"}, {"A"}}));
    }
    ProfileStore again(file, std::nullopt, clock);
    const auto& reloaded = again.usage().apps.at("app");
    EXPECT_EQ(reloaded[0].lastUsed, reloaded[2].lastUsed);
    EXPECT_EQ(paths(reloaded), order);
    EXPECT_EQ(paths(again.usage().top("app", 6)), order);
    // A use a second later moves only that entry up.
    clock.advance(1);
    again.recordMenuUse({"D"}, "app");
    EXPECT_EQ(paths(again.usage().apps.at("app")), (std::vector<QStringList>{{"D"}, {"C"}, {"B"}, {"A"}}));
}

TEST_F(Profiles, TheFileIsCompactSortedWithWholeSecondDatesAndReadsBackEqual) {
    clock.advance(0.75);
    {
        ProfileStore store(file, std::nullopt, clock);
        store.recordMenuUse({"Arquivo", "Exportar/PNG"}, "org.inkscape.Inkscape");
        AppProfile mine = store.createProfile("org.gnome.TextEditor", "Editor de texto");
        store.update(mine.id, [](AppProfile& p) {
            p.add(ProfileItem(std::nullopt, "Ações", "wand.and.stars", ProfileAction::tool(ContextTool::finderActions)),
                  "Velto Deck", true);
        });
    }
    const QByteArray expected =
        R"({"custom":[{"bundleIDs":["org.gnome.TextEditor"],"id":"custom.org.gnome.TextEditor","isBuiltIn":false,)"
        R"("name":"Editor de texto","pinned":["t:finderActions"],"sections":[{"id":"Velto Deck","items":[{"action":)"
        R"({"tool":{"_0":"finderActions"}},"id":"t:finderActions","symbol":"wand.and.stars","title":"Ações"}],)"
        R"("title":"Velto Deck"}],"widgets":[]}],"usage":{"apps":{"org.inkscape.Inkscape":[{"count":1,)"
        R"("lastUsed":"2026-03-02T09:00:00Z","path":["Arquivo","Exportar\/PNG"]}]}}})";
    EXPECT_EQ(test::readAll(file), expected);
    ProfileStore again(file, std::nullopt, clock);
    EXPECT_EQ(again.loadIssue(), std::nullopt);
    EXPECT_EQ(toJson(ProfileStore::Snapshot{again.custom(), again.usage()}), json::parse(expected));
}

TEST_F(Profiles, ProfilesOfTheUserComeBeforeTheBuiltInOnes) {
    ProfileStore store(file, std::nullopt, clock);
    EXPECT_EQ(store.all().size(), ProfileCatalog::builtIn().size());
    EXPECT_EQ(store.profile("com.adobe.Photoshop")->id, "photoshop");
    EXPECT_EQ(store.profile("unknown"), std::nullopt);
    EXPECT_FALSE(store.isModified("photoshop"));

    // An edited built-in hides its original and no longer serves Photoshop by its own list...
    store.update("photoshop", [](AppProfile& p) {
        p.name = "Meu Photoshop";
        p.bundleIDs = {"org.gimp.GIMP"};
    });
    ASSERT_EQ(store.custom().size(), 1u);
    EXPECT_TRUE(store.custom()[0].isBuiltIn);  // every field the edit left stays
    EXPECT_TRUE(store.isModified("photoshop"));
    EXPECT_FALSE(store.isModified("custom.x"));
    const auto all = store.all();
    EXPECT_EQ(all.size(), ProfileCatalog::builtIn().size());
    EXPECT_EQ(all[0].name, "Meu Photoshop");
    EXPECT_EQ(std::ranges::count(all, QString("photoshop"), &AppProfile::id), 1);
    EXPECT_EQ(store.profile("org.gimp.GIMP")->name, "Meu Photoshop");
    // ...while the built-in one still does.
    EXPECT_EQ(store.profile("com.adobe.Photoshop")->name, "Photoshop");

    // A user's profile for a browser wins over the built-in one.
    store.save(AppProfile("custom.firefox-esr", "Firefox", {"firefox-esr"}, {}, {}, std::nullopt, false));
    EXPECT_EQ(store.profile("firefox-esr")->id, "custom.firefox-esr");
    EXPECT_EQ(store.profile("chromium")->id, "browsers");
    EXPECT_EQ(store.all()[1].id, "custom.firefox-esr");

    // Reset brings the built-in back, and writes even when nothing was removed.
    store.reset("photoshop");
    EXPECT_FALSE(store.isModified("photoshop"));
    EXPECT_EQ(store.all().size(), ProfileCatalog::builtIn().size() + 1);
    QFile::remove(file);
    store.reset("nothing");
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(Profiles, SaveReplacesInPlaceAndSignalsOnlyARealChange) {
    ProfileStore store(file, std::nullopt, clock);
    QSignalSpy custom(&store, &ProfileStore::customChanged);
    QSignalSpy usage(&store, &ProfileStore::usageChanged);
    const AppProfile a("custom.a", "A", {"a"}, {}, {}, std::nullopt, false);
    const AppProfile b("custom.b", "B", {"b"}, {}, {}, std::nullopt, false);
    store.save(a);
    store.save(b);
    AppProfile a2 = a;
    a2.name = "A2";
    store.save(a2);
    EXPECT_EQ(custom.count(), 3);
    EXPECT_EQ(store.custom(), (std::vector<AppProfile>{a2, b}));
    store.save(a2);
    EXPECT_EQ(custom.count(), 3);

    store.recordMenuUse({"Editar", "Copiar"}, "a");
    EXPECT_EQ(usage.count(), 1);
    store.recordMenuUse({}, "a");
    EXPECT_EQ(usage.count(), 1);
    EXPECT_EQ(custom.count(), 3);
}

TEST_F(Profiles, AnUnknownIdChangesAndWritesNothing) {
    ProfileStore store(file, std::nullopt, clock);
    bool edited = false;
    store.update("nobody", [&](AppProfile&) { edited = true; });
    EXPECT_FALSE(edited);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(store.custom().empty());
}

// The user's keys survive a second request for the application's profile, also when their
// profile no longer lists the application.
TEST_F(Profiles, CreatingAProfileThatExistsReturnsItUntouchedAndWritesNothing) {
    ProfileStore store(file, std::nullopt, clock);
    QSignalSpy custom(&store, &ProfileStore::customChanged);
    const AppProfile made = store.createProfile("org.gnome.TextEditor", "Editor de texto");
    EXPECT_EQ(made, AppProfile("custom.org.gnome.TextEditor", "Editor de texto", {"org.gnome.TextEditor"}, {}, {},
                               std::vector<QString>{}, false));
    EXPECT_EQ(store.custom(), std::vector<AppProfile>{made});
    EXPECT_EQ(custom.count(), 1);
    ASSERT_TRUE(QFileInfo::exists(file));

    const ProfileItem copy(std::nullopt, "Copiar", "doc.on.doc", ProfileAction::menu({"Editar", "Copiar"}));
    store.update(made.id, [&](AppProfile& p) {
        p.add(copy, "Menu", true);
        p.bundleIDs.clear();
    });
    const AppProfile kept = store.custom()[0];
    EXPECT_EQ(store.profile("org.gnome.TextEditor"), std::nullopt);
    const QByteArray onDisk = test::readAll(file);
    QFile::remove(file);

    const AppProfile again = store.createProfile("org.gnome.TextEditor", "Outro nome");
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again.allItems(), std::vector<ProfileItem>{copy});
    EXPECT_EQ(store.custom(), std::vector<AppProfile>{kept});
    EXPECT_EQ(custom.count(), 2);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(json::parse(onDisk)["custom"].size(), 1u);
}

TEST_F(Profiles, AnEmptyPathStillRewritesTheFile) {
    ProfileStore store(file, std::nullopt, clock);
    store.recordMenuUse({}, "app");
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(json::parse(test::readAll(file)), json::parse(R"({"custom":[],"usage":{"apps":{}}})"));
}

TEST_F(Profiles, AStoreWithoutAFileNeverTouchesTheDisk) {
    ProfileStore store(std::nullopt, std::nullopt, clock);
    store.recordMenuUse({"A"}, "app");
    store.createProfile("app", "App");
    store.flush();
    EXPECT_EQ(store.usage().top("app", 6).size(), 1u);
    EXPECT_EQ(store.custom().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
    EXPECT_EQ(store.lastSaveError(), std::nullopt);
}

TEST_F(Profiles, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    const QByteArray valid = R"({"custom":[],"usage":{"apps":{"a":[{"count":1,"lastUsed":"2026-03-02T09:00:00Z","path":["X"]}]}}})";
    const struct {
        const char* why;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{not json"},
        {"no usage", R"({"custom":[]})"},
        {"a profile without pinned",
         R"({"custom":[{"id":"x","name":"X","bundleIDs":[],"sections":[],"widgets":[],"isBuiltIn":false}],"usage":{"apps":{}}})"},
        {"a fraction of a second", QByteArray(valid).replace("09:00:00Z", "09:00:00.5Z")},
        {"an unknown tool", R"({"custom":[{"id":"x","name":"X","bundleIDs":[],"sections":[{"id":"S","title":"S","items":[)"
                            R"({"id":"t","title":"T","symbol":"s","action":{"tool":{"_0":"magic"}}}]}],"widgets":[],)"
                            R"("pinned":[],"isBuiltIn":false}],"usage":{"apps":{}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QDir(QFileInfo(file).path()).removeRecursively();
        test::writeAll(file, c.bytes);
        ProfileStore store(file, std::nullopt, clock);
        EXPECT_TRUE(store.custom().empty());
        EXPECT_TRUE(store.usage().apps.empty());
        ASSERT_TRUE(store.loadIssue());
        EXPECT_TRUE(store.loadIssue()->startsWith("Perfis: ")) << store.loadIssue()->toStdString();
        const QString aside = QStringLiteral("profiles.corrupt-%1.json").arg(t0.toSecsSinceEpoch());
        EXPECT_EQ(folder(), QStringList{aside});
        EXPECT_EQ(test::readAll(QFileInfo(file).path() + "/" + aside), c.bytes);
        // The next change writes a new file.
        store.recordMenuUse({"Y"}, "b");
        EXPECT_EQ(folder(), (QStringList{aside, "profiles.json"}));
    }
    QDir(QFileInfo(file).path()).removeRecursively();
    test::writeAll(file, valid);
    EXPECT_EQ(ProfileStore(file, std::nullopt, clock).usage().top("a", 6).size(), 1u);
}

TEST_F(Profiles, AFileSealedUnderAnotherKeyStaysUntouchedAndChangesLiveInMemory) {
    const QByteArray sealed = cipher('a').seal(R"({"custom":[],"usage":{"apps":{}}})").value();
    test::writeAll(file, sealed);
    test::LogCapture log;
    ProfileStore store(file, cipher('b'), clock);
    ASSERT_TRUE(store.loadIssue());
    EXPECT_TRUE(store.loadIssue()->startsWith("Perfis: "));
    store.recordMenuUse({"Editar", "Colar"}, "app");
    store.createProfile("app", "App");
    EXPECT_EQ(store.usage().top("app", 6).size(), 1u);
    EXPECT_EQ(store.custom().size(), 1u);
    EXPECT_EQ(test::readAll(file), sealed);
    EXPECT_EQ(folder(), QStringList{"profiles.json"});
    EXPECT_EQ(log.count("Falha ao salvar perfis: Os dados estão criptografados e a chave não está disponível. Nada foi alterado."), 2);
    // The load issue already says why nothing is written: no second line while it shows.
    EXPECT_EQ(store.lastSaveError(), std::nullopt);
    QSignalSpy issues(&store, &ProfileStore::issuesChanged);
    store.dismissIssues();
    EXPECT_EQ(issues.count(), 1);
    EXPECT_EQ(store.loadIssue(), std::nullopt);
    store.recordMenuUse({"Editar", "Copiar"}, "app");
    EXPECT_EQ(store.lastSaveError(),
              QString::fromUtf8("Perfis: não foi possível salvar (Os dados estão criptografados e a chave não está "
                                "disponível. Nada foi alterado.)."));
    EXPECT_EQ(test::readAll(file), sealed);
}

TEST_F(Profiles, WithTheKeyTheFileIsSealedAndAFailedWriteIsTriedAgainWithEverything) {
    {
        ProfileStore store(file, cipher('k'), clock);
        store.recordMenuUse({"Editar", "Colar"}, "app");
    }
    const QByteArray bytes = test::readAll(file);
    ASSERT_TRUE(DataCipher::isSealed(bytes));
    EXPECT_FALSE(bytes.contains("Colar"));
    EXPECT_EQ(json::parse(cipher('k').open(bytes).value())["usage"]["apps"]["app"][0]["path"][1], "Colar");

    ProfileStore store(file, cipher('k'), clock);
    const QString folderPath = QFileInfo(file).path();
    QFile::setPermissions(folderPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        test::ObeyFilePermissions obey;
        store.recordMenuUse({"Editar", "Copiar"}, "app");
    }
    QFile::setPermissions(folderPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(store.lastSaveError());
    EXPECT_TRUE(store.lastSaveError()->startsWith("Perfis: "));
    EXPECT_EQ(store.usage().top("app", 6).size(), 2u);
    store.recordMenuUse({"Editar", "Recortar"}, "app");
    EXPECT_EQ(store.lastSaveError(), std::nullopt);
    EXPECT_EQ(json::parse(cipher('k').open(test::readAll(file)).value())["usage"]["apps"]["app"].size(), 3u);
}

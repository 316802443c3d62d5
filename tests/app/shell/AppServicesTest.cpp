#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/context/ProfileStore.h"
#include "core/geometry/NotchGeometry.h"
#include "core/notes/NotesStore.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JsonCoding.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "support/DataKeys.h"
#include "support/MemoryPlatform.h"
#include "support/ObeyFilePermissions.h"
#include "support/TestEnvironment.h"
#include "support/NotchWorld.h"
#include "ui/notch/NotchViewModel.h"

#include <QDir>
#include <QStandardPaths>

#include <set>

#include <gtest/gtest.h>

using namespace velto;

namespace {

using test::freshCipher;

class Services : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock;
    AppPaths paths{dir.file("support"), dir.file("caches"), dir.file("tmp")};
    test::MemoryPlatform platform;  // the last one made

    std::unique_ptr<AppServices> make(DataProtectionStatus status) {
        return std::make_unique<AppServices>(paths, std::move(status), clock, platform.take());
    }
    void postEvent(AppServices& services, double daysAgo) {
        ActivityEvent e = ActivityEvent::make(clock, "doc", "Feito", FeedbackStyle::success, "tests");
        e.date = clock.now().addSecs(static_cast<qint64>(-daysAgo * 86400));
        services.activity().post(e, ActivityCenter::Presentation::historyOnly);
    }
};

}  // namespace

TEST_F(Services, SealedStoresGetTheCipherOnlyWhileProtectionIsEnabled) {
    const auto enabled = make(DataProtectionStatus::enabled(freshCipher(), true));
    std::set<QString> names;
    for (const StoreFileEntry& entry : storeFileTable()) {
        SCOPED_TRACE(entry.name);
        names.insert(QString::fromUtf8(entry.name));
        EXPECT_EQ(enabled->cipherFor(entry.file).has_value(), entry.sealed);
        EXPECT_EQ(enabled->location(entry.file), paths.support + "/" + entry.name);
    }
    EXPECT_EQ(names.size(), 13u);
    EXPECT_FALSE(enabled->cipherFor(StoreFile::settings));
    EXPECT_FALSE(enabled->cipherFor(StoreFile::timers));
    EXPECT_TRUE(enabled->cipherFor(StoreFile::shelf));

    const auto unavailable = make(DataProtectionStatus::unavailable("trancado"));
    const auto disabled = make(DataProtectionStatus::disabled());
    for (const StoreFileEntry& entry : storeFileTable()) {
        EXPECT_FALSE(unavailable->cipherFor(entry.file)) << entry.name;
        EXPECT_FALSE(disabled->cipherFor(entry.file)) << entry.name;
    }
}

TEST_F(Services, FlushWritesSealedHistoryAndPlainSettings) {
    {
        auto services = make(DataProtectionStatus::enabled(freshCipher(), true));
        postEvent(*services, 1);
        services->flush();
    }
    EXPECT_TRUE(DataCipher::isSealedFile(paths.support + "/activity-history.json"));
    EXPECT_FALSE(DataCipher::isSealedFile(paths.support + "/settings.json"));
    EXPECT_NO_THROW(json::parse(test::readAll(paths.support + "/settings.json")));
}

TEST_F(Services, TheNotesAreSealedInNotesJsonAndFlushedThirdAfterSettingsAndHistory) {
    const DataCipher cipher = freshCipher();
    {
        auto services = make(DataProtectionStatus::enabled(cipher, true));
        services->notes().createNote("segredo");
        EXPECT_TRUE(services->notes().isSavePending());
        services->flush();
        EXPECT_FALSE(services->notes().isSavePending());
    }
    const QByteArray sealed = test::readAll(paths.support + "/notes.json");
    ASSERT_TRUE(DataCipher::isSealed(sealed));
    EXPECT_FALSE(sealed.contains("segredo"));
    EXPECT_EQ(json::parse(cipher.open(sealed).value())["notes"][0]["text"], "segredo");
    EXPECT_EQ(make(DataProtectionStatus::enabled(cipher, false))->notes().notes().size(), 1);

    // The order shows where every write fails: a support folder that cannot be written (the
    // clipboard history comes last).
    QFile::remove(paths.support + "/notes.json");
    auto services = make(DataProtectionStatus::disabled());
    services->settings().update([](AppSettings& s) { s.activityRetentionDays = 9; });
    postEvent(*services, 1);
    services->notes().createNote("x");
    QFile::setPermissions(paths.support, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    test::LogCapture log;
    {
        test::ObeyFilePermissions obey;
        services->flush();
    }
    QFile::setPermissions(paths.support, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList failures;
    for (const auto& e : log.entries())
        if (e.message.startsWith("Falha ao salvar")) failures << e.message.section(':', 0, 0);
    EXPECT_EQ(failures, (QStringList{QString::fromUtf8("Falha ao salvar configurações"),
                                     QString::fromUtf8("Falha ao salvar histórico de atividade"),
                                     "Falha ao salvar notas", "Falha ao salvar o clipboard"}));
    EXPECT_TRUE(services->notes().lastSaveError());
}

TEST_F(Services, TheStudioProjectsAreSealedInStudioJsonAndLoadingNeitherPrunesNorWrites) {
    const DataCipher cipher = freshCipher();
    const QString file = paths.support + "/studio.json";
    {
        auto services = make(DataProtectionStatus::enabled(cipher, true));
        EXPECT_TRUE(services->studio().projects().isEmpty());
        services->studio().save(StudioProject(QUuid::createUuid(), dir.file("apagada.mov"), 12, CursorTrack{},
                                              StudioStyle(), clock.now()));
    }
    const QByteArray sealed = test::readAll(file);
    ASSERT_TRUE(DataCipher::isSealed(sealed));
    EXPECT_EQ(json::parse(cipher.open(sealed).value())[0]["duration"], 12.0);
    // The video is gone: the project stays, and the file is not written.
    auto services = make(DataProtectionStatus::enabled(cipher, false));
    EXPECT_EQ(services->studio().projects().size(), 1);
    EXPECT_EQ(test::readAll(file), sealed);
    EXPECT_FALSE(services->studio().loadIssue());
}

TEST_F(Services, WithoutTheKeyStoresWritePlainAndSealedFilesStayUntouched) {
    {
        auto services = make(DataProtectionStatus::unavailable("trancado"));
        postEvent(*services, 1);
        services->flush();
    }
    const auto plain = json::parse(test::readAll(paths.support + "/activity-history.json"));
    EXPECT_EQ(plain.size(), 1u);

    // History sealed under a key that is not at hand now.
    const QByteArray sealed = freshCipher().seal("[]").value();
    test::writeAll(paths.support + "/activity-history.json", sealed);
    {
        auto services = make(DataProtectionStatus::unavailable("trancado"));
        postEvent(*services, 1);
        services->flush();
    }
    EXPECT_EQ(test::readAll(paths.support + "/activity-history.json"), sealed);
}

// The profiles load at start-up from profiles.json, sealed while protection is on, and every
// change is on disk at once.
TEST_F(Services, TheProfilesAreReadAtStartAndWrittenSealedAtEachChange) {
    const DataCipher cipher = freshCipher();
    {
        auto services = make(DataProtectionStatus::enabled(cipher, true));
        services->profiles().recordMenuUse({"Editar", "Colar"}, "org.gnome.TextEditor");
    }
    const QByteArray sealed = test::readAll(paths.support + "/profiles.json");
    ASSERT_TRUE(DataCipher::isSealed(sealed));
    EXPECT_EQ(json::parse(cipher.open(sealed).value())["usage"]["apps"]["org.gnome.TextEditor"][0]["count"], 1);
    auto again = make(DataProtectionStatus::enabled(cipher, false));
    EXPECT_EQ(again->profiles().usage().top("org.gnome.TextEditor", 6).size(), 1u);
    EXPECT_EQ(again->profiles().loadIssue(), std::nullopt);
    // Without the key the sealed file is left alone and the store starts empty.
    auto locked = make(DataProtectionStatus::unavailable("trancado"));
    EXPECT_TRUE(locked->profiles().usage().apps.empty());
    EXPECT_TRUE(locked->profiles().loadIssue()->startsWith("Perfis: "));
    locked->profiles().recordMenuUse({"Editar", "Copiar"}, "org.gnome.TextEditor");
    EXPECT_EQ(test::readAll(paths.support + "/profiles.json"), sealed);
}

TEST_F(Services, ChangingTheRetentionPrunesTheHistoryAtOnceAndNothingElseDoes) {
    auto services = make(DataProtectionStatus::disabled());
    services->settings().update([](AppSettings& s) { s.activityRetentionDays = 30; });
    postEvent(*services, 5);
    ASSERT_EQ(services->activity().history().size(), 1);

    services->settings().update([](AppSettings& s) { s.showMenuBarIcon = !s.showMenuBarIcon; });
    EXPECT_EQ(services->activity().retentionDays(), 30);
    EXPECT_EQ(services->activity().history().size(), 1);

    services->settings().update([](AppSettings& s) { s.activityRetentionDays = 3; });
    EXPECT_EQ(services->activity().retentionDays(), 3);
    EXPECT_TRUE(services->activity().history().isEmpty());
}

TEST_F(Services, RetentionIsReadFromTheLoadedSettings) {
    test::writeAll(paths.support + "/settings.json", R"({"activityRetentionDays": 2})");
    auto services = make(DataProtectionStatus::disabled());
    EXPECT_EQ(services->activity().retentionDays(), 2);
}

TEST_F(Services, CommandsDoNothingUntilBound) {
    auto services = make(DataProtectionStatus::disabled());
    AppCommandCenter& commands = services->commands();
    EXPECT_FALSE(commands.isPanelOpen());
    // Nothing is bound yet: each command is a quiet no-op.
    commands.openSettings(SettingsPane::data);
    commands.showNotch();
    commands.openModule(QStringLiteral("home"));
    commands.openSearch();
    commands.openFilesInNotch({QUrl::fromLocalFile(dir.file("a.pdf"))});
    commands.openRadial();
    EXPECT_FALSE(commands.isPanelOpen());

    std::vector<QString> calls;
    commands.bindSettings([&](std::optional<SettingsPane> pane, const QString& selection) {
        calls.push_back("settings " + (pane ? settingspane::rawValue(*pane) : QStringLiteral("-")) +
                        (selection.isEmpty() ? QString() : " " + selection));
    });
    commands.bindSearch([&] { calls.push_back("search"); });
    commands.bindRadial([&] { calls.push_back("radial"); });
    commands.openSettings(SettingsPane::data);
    commands.openSearch();
    commands.openRadial();
    commands.openSettings(SettingsPane::dazezAdezu, QStringLiteral("zoom"));
    EXPECT_EQ(calls, (std::vector<QString>{"settings data", "search", "radial", "settings dazezAdezu zoom"}));
}

TEST_F(Services, EveryNotchReadsTheContainersStoresAndCommands) {
    auto services = make(DataProtectionStatus::disabled());
    const NotchDependencies d = services->notchDependencies();
    EXPECT_EQ(&d.settings, &services->settings());
    EXPECT_EQ(&d.modules, &services->modules());
    EXPECT_EQ(d.hotKeys, &services->hotKeys());
    EXPECT_EQ(&d.commands, &services->commands());
    EXPECT_EQ(&d.desktop, platform.desktop);
    EXPECT_EQ(&d.workspace, platform.workspace);
    NotchViewModel model(3, NotchGeometry::metrics(test::plainScreen()), d);

    // The desktop's wish for less motion reaches the animations.
    EXPECT_EQ(model.motion(true).kind(), kit::Animation::Kind::spring);
    platform.desktop->setReducedMotion(true);
    EXPECT_EQ(model.motion(true).kind(), kit::Animation::Kind::curve);
    platform.desktop->setReducedMotion(false);

    // The container's feed and indicator reach the layout.
    services->volumeHUD().show(0.2f, false, QString(), false);
    EXPECT_TRUE(model.layoutContext().hasHUD);
    services->settings().update([](AppSettings& s) { s.panelSize = PanelSize::compact; });
    EXPECT_EQ(model.layoutContext().panelSize, PanelSize::compact);
}

TEST_F(Services, CapturesGoToPicturesUnlessAFolderIsChosen) {
    auto services = make(DataProtectionStatus::disabled());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_FALSE(pictures.isEmpty());
    EXPECT_EQ(services->capturesFolder(), pictures + "/Velto Deck");
    EXPECT_FALSE(QFileInfo::exists(services->capturesFolder()));

    services->settings().update([](AppSettings& s) { s.capturesFolderPath = "/media/fotos/ainda-não-existe"; });
    EXPECT_EQ(services->capturesFolder(), "/media/fotos/ainda-não-existe");
}

TEST(NotchFolder, OnlyASupportFolderInsideTheHomeFolderGetsOne) {
    struct Case {
        const char* support;
        const char* home;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"/home/ana/.local/share/Velto Deck", "/home/ana", QStringLiteral("/home/ana/No Notch")},
        {"/home/ana/.local/share/Velto Deck", "/home/ana/", QStringLiteral("/home/ana/No Notch")},
        {"/tmp/VeltoDeckStudioProbe-1/support", "/home/ana", std::nullopt},
        {"/home/anabel/.local/share/Velto Deck", "/home/ana", std::nullopt},
        {"/home/ana", "/home/ana", std::nullopt},
        {"/home/ana/../bob/data", "/home/ana", std::nullopt},
        {"/data/Velto Deck", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.support);
        EXPECT_EQ(AppServices::notchFolderFor(c.support, c.home), c.expected);
    }
}

TEST_F(Services, TheNotchFolderFollowsWhereTheSupportFolderLies) {
    // Tests of this binary that start the whole application leave the folder their shelf made.
    QDir(QDir::homePath() + "/No Notch").removeRecursively();
    auto inTemp = make(DataProtectionStatus::disabled());
    EXPECT_FALSE(inTemp->notchFolder());

    const AppPaths home(QDir::homePath() + "/.local/share/Velto Deck", dir.file("c"), dir.file("t"));
    AppServices underHome(home, DataProtectionStatus::disabled(), clock, test::MemoryPlatform().take());
    EXPECT_EQ(underHome.notchFolder(), QDir::homePath() + "/No Notch");
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/No Notch"));
}

#pragma once

// Everything one notch reads, for headless tests: settings in a scratch folder on a clock the
// test moves, plain modules, the activity feed, the volume indicator, a player run by hand, the
// desktop's preferences and workspace in memory, recorded commands, and the drop's destinations
// as lists the test reads. dependencies() builds the NotchDependencies of a view model over them.
//
//   test::NotchWorld world;                                  // modules home, shelf, tools
//   NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), world.dependencies());
//   world.change([](AppSettings& s) { s.panelSize = PanelSize::compact; });

#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/mail/MailBannerState.h"
#include "core/geometry/NotchGeometry.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/FakeModule.h"
#include "support/FakeSmartContext.h"
#include "support/Printers.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"
#include "ui/notch/DropDestinations.h"
#include "ui/notch/DropIntake.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchViewModel.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>

namespace velto::test {

// A 1920 x 1080 screen without a hardware notch, its top edge at y = 1080.
inline ScreenDescriptor plainScreen(quint32 id = 7, double x = 0) {
    ScreenDescriptor s;
    s.displayID = id;
    s.name = QStringLiteral("Tela");
    s.frame = {x, 0, 1920, 1080};
    s.visibleFrame = {x, 0, 1920, 1080};
    s.isPrimary = x == 0;
    return s;
}

// It is the drop's destinations itself: each one records what reached it.
struct NotchWorld : DropDestinations {
    explicit NotchWorld(const QStringList& moduleIDs = {QStringLiteral("home"), QStringLiteral("shelf"),
                                                         QStringLiteral("tools")},
                        QDateTime start = {}, int retentionDays = 7)
        : clock(start.isValid() ? start : QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC)),
          activity{std::nullopt, retentionDays, clock} {
        for (const auto& id : moduleIDs) {
            auto module = std::make_unique<FakeModule>(id, QStringLiteral("square"), id);
            byId[id] = module.get();
            modules.registerModule(std::move(module));
        }
        media.start();
    }

    ScratchDir dir;
    ManualClock clock;
    SettingsStore settings{dir.file(QStringLiteral("settings.json")), 0.3, clock};
    ModuleRegistry modules;
    ActivityCenter activity;
    VolumeHUDState volumeHUD{clock};
    MemoryPlayerBridge players;
    ArtworkFetcher artwork;
    MediaService media{players, artwork, clock};
    MemoryDesktopPreferences desktop;
    MemoryWorkspace workspace;
    RecordingCommands commands;
    std::map<QString, FakeModule*> byId;

    std::optional<std::vector<QString>> stripItems;  // the smart context's keys, none: no context
    QString stripApp = QStringLiteral("org.test.Editor");  // the application in front, named by its last part
    // The context made of `stripItems`: an own profile of `stripApp` pinning them all; a key runs
    // by being recorded in `performed`.
    FakeSmartContext smart;
    std::vector<QString> performed;
    static ProfileItem key(const QString& id) {
        return ProfileItem(id, id, QStringLiteral("star"), ProfileAction::tool(ContextTool::search));
    }
    std::optional<SmartContext> smartContext() const {
        if (!stripItems) return std::nullopt;
        std::vector<ProfileItem> items;
        for (const QString& id : *stripItems) items.push_back(key(id));
        SmartContext c;
        const QString name = stripApp.section(QLatin1Char('.'), -1);
        c.app = FrontApp{stripApp, name, 4242};
        c.hasOwnProfile = true;
        c.profile = AppProfile(QStringLiteral("custom.") + stripApp, name, {stripApp},
                               {ProfileSection(QStringLiteral("Teclas"), items)}, {}, *stripItems, false);
        return c;
    }
    MailBannerState mailBanner{clock};
    // Every dropped file flies as an 8 x 8 blue square, whatever the icon theme.
    struct BlueIcons : FileIcons {
        QImage icon(const QString&) const override {
            QImage icon(8, 8, QImage::Format_ARGB32);
            icon.fill(Qt::blue);
            return icon;
        }
    } blueIcons;

    QList<QUrl> favorites;
    QList<QUrl> linksShelved;
    QStringList textsShelved;
    QList<QList<QUrl>> sentNearby;  // each drop on the Bluetooth zone
    QStringList unmovable;  // file names whose move into the notch folder fails
    // While set, moves into the notch folder wait, as a job does, until finishMoves() ends them.
    bool holdMoves = false;
    std::vector<std::function<void()>> heldMoves;
    // Ends the held moves; with `cancelled`, every file stays where it was (ECANCELED).
    void finishMoves(bool cancelled = false) {
        auto held = std::exchange(heldMoves, {});
        m_cancelMoves = cancelled;
        for (auto& finish : held) finish();
        m_cancelMoves = false;
    }

    void addFavoriteApps(const QList<QUrl>& apps) override { favorites << apps; }
    void moveIntoNotchFolder(const QList<QUrl>& files, std::function<void(const NotchFolderMoves&)> done) override {
        auto finish = [this, files, done] {
            NotchFolderMoves moves;
            for (const QUrl& file : files) {
                const QString name = QFileInfo(QDir::cleanPath(file.path())).fileName();
                if (m_cancelMoves) moves << std::unexpected(FileError::fromErrno(ECANCELED, file.path()));
                else if (unmovable.contains(name)) moves << std::unexpected(FileError::fromErrno(EACCES, file.path()));
                else moves << QUrl::fromLocalFile(QStringLiteral("/home/u/No Notch/") + name);
            }
            done(moves);
        };
        if (holdMoves) heldMoves.push_back(finish);
        else finish();
    }
    void shelveLink(const QUrl& link) override { linksShelved << link; }
    void shelveText(const QString& text) override { textsShelved << text; }
    void sendNearby(const QList<QUrl>& files) override { sentNearby << files; }

    // `withCommands`: the application's commands the notch is given (none: the world's).
    NotchDependencies dependencies(AppCommands* withCommands = nullptr) {
        return dependencies(clock, settings, modules, activity, withCommands);
    }
    // The same over another clock, settings, modules and feed (a test that shares those with a
    // surface of its own).
    NotchDependencies dependencies(Clock& withClock, SettingsStore& withSettings, ModuleRegistry& withModules,
                                   ActivityCenter& withActivity, AppCommands* withCommands = nullptr) {
        smart.current = [this] { return smartContext(); };
        smart.perform = [this](const ProfileItem& item, NotchViewModel*) { performed.push_back(item.id); };
        return NotchDependencies{.clock = withClock,
                                 .settings = withSettings,
                                 .modules = withModules,
                                 .activity = withActivity,
                                 .volumeHUD = volumeHUD,
                                 .commands = withCommands ? *withCommands : commands,
                                 .media = media,
                                 .mailBanner = mailBanner,
                                 .smart = smart,
                                 .desktop = desktop,
                                 .workspace = workspace,
                                 .drops = this,
                                 .fileIcons = &blueIcons};
    }

    void change(const std::function<void(AppSettings&)>& edit) { settings.update(edit); }

    // A player plays a track (or stops).
    void setMediaPlaying(bool playing, const QString& title = QStringLiteral("Canção")) {
        const Player player{QStringLiteral("org.mpris.MediaPlayer2.teste"), QStringLiteral("Teste")};
        PlayerInfo info;
        info.strings[PlayerInfo::state] = playing ? QStringLiteral("Playing") : QStringLiteral("Stopped");
        info.strings[PlayerInfo::title] = title;
        players.notify(player, info);
    }

private:
    bool m_cancelMoves = false;
};

}  // namespace velto::test

#pragma once

// A notch's surroundings for headless tests: manual clock, settings in a scratch folder, a
// registry of plain modules, the activity feed, the volume indicator and a player run by hand.

#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/geometry/NotchGeometry.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryWorkspace.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchViewModel.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <map>
#include <memory>

namespace velto::test {

class PlainModule final : public NotchModule {
public:
    explicit PlainModule(QString id) : m_id(std::move(id)) {}
    QString id() const override { return m_id; }
    QString title() const override { return m_id; }
    QString symbol() const override { return QStringLiteral("square"); }
    std::expected<void, QString> activate() override {
        ++activations;
        return {};
    }
    QWidget* makeView(const ModuleContext&) override { return new QWidget; }
    int activations = 0;

private:
    QString m_id;
};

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

struct NotchSurroundings {
    ScratchDir dir;
    ManualClock clock;
    SettingsStore settings{dir.file(QStringLiteral("settings.json")), 0.3, clock};
    ModuleRegistry modules;
    ActivityCenter activity{std::nullopt, 7, clock};
    VolumeHUDState volumeHUD{clock};
    MemoryPlayerBridge players;
    ArtworkFetcher artwork;
    MediaService media{players, artwork, clock};
    std::map<QString, PlainModule*> byId;

    std::optional<std::vector<QString>> stripItems;  // the smart context's keys, none: no context
    MemoryDesktopPreferences desktop;
    MemoryWorkspace workspace;
    bool mailMessage = false;

    QList<QUrl> favorites;
    QList<QUrl> linksShelved;
    QStringList textsShelved;
    QStringList unmovable;  // file names whose move into the notch folder fails

    explicit NotchSurroundings(const QStringList& moduleIDs = {QStringLiteral("home"), QStringLiteral("shelf"),
                                                               QStringLiteral("tools")}) {
        for (const auto& id : moduleIDs) {
            auto module = std::make_unique<PlainModule>(id);
            byId[id] = module.get();
            modules.registerModule(std::move(module));
        }
        media.start();
    }

    // A player plays a track (or stops).
    void setMediaPlaying(bool playing, const QString& title = QStringLiteral("Canção")) {
        const Player player{QStringLiteral("org.mpris.MediaPlayer2.teste"), QStringLiteral("Teste")};
        PlayerInfo info;
        info.strings[PlayerInfo::state] = playing ? QStringLiteral("Playing") : QStringLiteral("Stopped");
        info.strings[PlayerInfo::title] = title;
        players.notify(player, info);
    }

    NotchDependencies dependencies() {
        NotchDependencies d;
        d.clock = &clock;
        d.settings = &settings;
        d.modules = &modules;
        d.activity = &activity;
        d.volumeHUD = &volumeHUD;
        d.media = &media;
        d.mailBannerHasMessage = [this] { return mailMessage; };
        d.smartStripItems = [this] { return stripItems; };
        d.desktop = &desktop;
        d.workspace = &workspace;
        d.addFavoriteApps = [this](const QList<QUrl>& apps) { favorites << apps; };
        d.moveIntoNotchFolder = [this](const QUrl& file) -> std::expected<QUrl, QString> {
            const QString name = QFileInfo(QDir::cleanPath(file.path())).fileName();
            if (unmovable.contains(name)) return std::unexpected(QStringLiteral("sem permissão"));
            return QUrl::fromLocalFile(QStringLiteral("/home/u/No Notch/") + name);
        };
        d.shelveLink = [this](const QUrl& link) { linksShelved << link; };
        d.shelveText = [this](const QString& text) { textsShelved << text; };
        d.fileIcon = [](const QString&) {
            QImage icon(8, 8, QImage::Format_ARGB32);
            icon.fill(Qt::blue);
            return icon;
        };
        return d;
    }

    void change(const std::function<void(AppSettings&)>& edit) { settings.update(edit); }
};

}  // namespace velto::test

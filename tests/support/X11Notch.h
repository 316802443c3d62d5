#pragma once

// The notch as the application builds it, over the real window system of the desktop session:
// its platform (NotchPlatform, as at start-up) and a coordinator over stores of the test's own,
// which stay quiet: no player, no banner, no smart context, a dark desktop, nowhere for drops.
// `adjust` changes what the test needs before the coordinator starts.
//
//   test::X11Notch notch({"home", "shelf"});
//   test::X11Notch notch(modules, [](NotchDependencies& d, NotchCoordinatorEnvironment& e) { e.ownPid = -1; });

#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/FakeSmartContext.h"
#include "support/TestEnvironment.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchPlatform.h"
#include "ui/notch/NotchWindowController.h"

#include <functional>
#include <memory>
#include <vector>

namespace velto::test {

struct X11Notch {
    using Adjust = std::function<void(NotchDependencies&, NotchCoordinatorEnvironment&)>;

    ScratchDir dir;
    SettingsStore settings{dir.file(QStringLiteral("settings.json")), 0.3, Clock::system()};
    ModuleRegistry modules;
    ActivityCenter activity{std::nullopt, 7, Clock::system()};
    VolumeHUDState volumeHUD{Clock::system()};
    MemoryPlayerBridge players;
    ArtworkFetcher artwork;
    MediaService media{players, artwork, Clock::system()};
    MailBannerState mailBanner{Clock::system()};
    FakeSmartContext smart;
    MemoryDesktopPreferences desktop;
    MemoryWorkspace workspace;
    NotchPlatform platform;
    std::unique_ptr<NotchCoordinator> coordinator;

    X11Notch(std::vector<std::unique_ptr<NotchModule>> panelModules, const Adjust& adjust = {}) {
        for (auto& module : panelModules) modules.registerModule(std::move(module));
        NotchDependencies d{.clock = Clock::system(),
                            .settings = settings,
                            .modules = modules,
                            .activity = activity,
                            .volumeHUD = volumeHUD,
                            .commands = noAppCommands(),
                            .media = media,
                            .mailBanner = mailBanner,
                            .smart = smart,
                            .desktop = desktop,
                            .workspace = workspace};
        NotchCoordinatorEnvironment e = platform.environment();
        e.observeWake = false;
        if (adjust) adjust(d, e);
        coordinator = std::make_unique<NotchCoordinator>(d, e);
        coordinator->start();
    }

    NotchWindowController& first() { return *coordinator->controllers().front(); }
    NotchPresentation presentation() { return first().model().presentation(); }
};

}  // namespace velto::test

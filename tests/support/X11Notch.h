#pragma once

// The notch as the application builds it, over the real window system of the desktop session:
// its platform (NotchPlatform, as at start-up) and a coordinator over stores of the test's own.
// `adjust` changes what the test needs before the coordinator starts.
//
//   test::X11Notch notch({"home", "shelf"});
//   test::X11Notch notch(modules, [](NotchDependencies& d, NotchCoordinatorEnvironment& e) { e.ownPid = -1; });

#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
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
    NotchPlatform platform;
    std::unique_ptr<NotchCoordinator> coordinator;

    X11Notch(std::vector<std::unique_ptr<NotchModule>> panelModules, const Adjust& adjust = {}) {
        for (auto& module : panelModules) modules.registerModule(std::move(module));
        NotchDependencies d{.clock = Clock::system(), .settings = settings, .modules = modules};
        d.activity = &activity;
        d.volumeHUD = &volumeHUD;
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

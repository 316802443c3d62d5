#pragma once

// The launch environment of a session test that runs the application in its own process over
// the desktop session's real services (app tests only: it includes app/): no keyring, a fixed
// trust report, global shortcuts kept in memory so that the session's keys stay free, and one
// application per test rather than per user. The desktop's services keep the real time even when
// the application runs on a test's clock: the desktop answers in real time.
//
//   AppDelegate delegate(test::desktopLaunch());

#include "app/AppDelegate.h"
#include "app/PlatformServices.h"
#include "platform/linux/LinuxClock.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemorySecretStore.h"
#include "platform/memory/MemoryTrustProbe.h"

namespace velto::test {

inline LaunchEnvironment desktopLaunch() {
    LaunchEnvironment env;
    env.secrets = [] { return std::make_unique<MemorySecretStore>(); };
    env.trustProbe = [] { return std::make_unique<MemoryTrustProbe>(TrustReport{false, true, true}); };
    env.platform = [](Clock&) {
        PlatformServices p = PlatformServices::linuxDesktop(LinuxClock::shared());
        p.hotKeys = std::make_unique<MemoryHotKeyGrabber>();
        return p;
    };
    env.singleInstance = false;
    return env;
}

}  // namespace velto::test

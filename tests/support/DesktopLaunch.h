#pragma once

// The launch environment of a session test that runs the application in its own process over
// the desktop session's real services (app tests only: it includes app/): no keyring, a fixed
// trust report, global shortcuts kept in memory so that the session's keys stay free, and one
// application per test rather than per user.
//
//   AppDelegate delegate(test::desktopLaunch());

#include "app/AppDelegate.h"
#include "app/PlatformServices.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemorySecretStore.h"
#include "platform/memory/MemoryTrustProbe.h"

namespace velto::test {

inline LaunchEnvironment desktopLaunch() {
    LaunchEnvironment env;
    env.secrets = [] { return std::make_unique<MemorySecretStore>(); };
    env.trustProbe = [] { return std::make_unique<MemoryTrustProbe>(TrustReport{false, true, true}); };
    env.platform = [] {
        PlatformServices p = PlatformServices::linuxDesktop();
        p.hotKeys = std::make_unique<MemoryHotKeyGrabber>();
        return p;
    };
    env.singleInstance = false;
    return env;
}

}  // namespace velto::test

#pragma once

// The container's desktop services in memory, with the test keeping a view of each.
//
//   test::MemoryPlatform platform;
//   AppServices services(paths, protection, clock, platform.take());
//   platform.desktop->setColorScheme(ColorScheme::light);

#include "app/PlatformServices.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryResumeEvents.h"
#include "platform/memory/MemorySecretStore.h"
#include "platform/memory/MemorySoundPlayer.h"
#include "platform/memory/MemoryWorkspace.h"
#include "platform/memory/RecordingSleeper.h"

namespace velto::test {

struct MemoryPlatform {
    // Owned by whoever took them; valid as long as that owner lives.
    MemoryHotKeyGrabber* hotKeys = nullptr;
    MemoryDesktopPreferences* desktop = nullptr;
    MemoryWorkspace* workspace = nullptr;
    MemoryPasteboard* pasteboard = nullptr;
    MemorySecretStore* secrets = nullptr;
    RecordingSleeper* sleeper = nullptr;
    MemoryResumeEvents* resume = nullptr;
    MemorySoundPlayer* sounds = nullptr;

    // Connections fail as a server that cannot be reached would, unless a test gives a maker.
    PlatformServices take(TlsStreamFactory tls = {}) {
        PlatformServices p;
        p.hotKeys = keep(hotKeys, std::make_unique<MemoryHotKeyGrabber>());
        p.desktop = keep(desktop, std::make_unique<MemoryDesktopPreferences>());
        p.workspace = keep(workspace, std::make_unique<MemoryWorkspace>());
        p.pasteboard = keep(pasteboard, std::make_unique<MemoryPasteboard>());
        p.secrets = keep(secrets, std::make_unique<MemorySecretStore>());
        p.sleeper = keep(sleeper, std::make_unique<RecordingSleeper>());
        // A worker that keeps failing waits for the test's stop instead of spinning.
        sleeper->holdAfter(0);
        p.resume = keep(resume, std::make_unique<MemoryResumeEvents>());
        p.sounds = keep(sounds, std::make_unique<MemorySoundPlayer>());
        p.tls = tls ? std::move(tls) : unreachable();
        return p;
    }

    static TlsStreamFactory unreachable();

private:
    template <class T>
    static std::unique_ptr<T> keep(T*& view, std::unique_ptr<T> made) {
        view = made.get();
        return made;
    }
};

}  // namespace velto::test

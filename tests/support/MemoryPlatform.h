#pragma once

// The container's desktop services in memory, with the test keeping a view of each.
//
//   test::MemoryPlatform platform;
//   AppServices services(paths, protection, clock, platform.take());
//   platform.desktop->setColorScheme(ColorScheme::light);

#include "app/PlatformServices.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemorySoundPlayer.h"
#include "platform/memory/MemoryWorkspace.h"

namespace velto::test {

struct MemoryPlatform {
    // Owned by whoever took them; valid as long as that owner lives.
    MemoryHotKeyGrabber* hotKeys = nullptr;
    MemoryDesktopPreferences* desktop = nullptr;
    MemoryWorkspace* workspace = nullptr;
    MemorySoundPlayer* sounds = nullptr;

    PlatformServices take() {
        PlatformServices p;
        auto grabber = std::make_unique<MemoryHotKeyGrabber>();
        auto preferences = std::make_unique<MemoryDesktopPreferences>();
        auto files = std::make_unique<MemoryWorkspace>();
        hotKeys = grabber.get();
        desktop = preferences.get();
        workspace = files.get();
        auto player = std::make_unique<MemorySoundPlayer>();
        sounds = player.get();
        p.sounds = std::move(player);
        p.hotKeys = std::move(grabber);
        p.desktop = std::move(preferences);
        p.workspace = std::move(files);
        return p;
    }
};

}  // namespace velto::test

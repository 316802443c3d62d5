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
#include "platform/memory/MemoryWorkspace.h"

namespace velto::test {

struct MemoryPlatform {
    // Owned by whoever took them; valid as long as that owner lives.
    MemoryHotKeyGrabber* hotKeys = nullptr;
    MemoryDesktopPreferences* desktop = nullptr;
    MemoryWorkspace* workspace = nullptr;
    MemoryPasteboard* pasteboard = nullptr;

    PlatformServices take() {
        PlatformServices p;
        auto grabber = std::make_unique<MemoryHotKeyGrabber>();
        auto preferences = std::make_unique<MemoryDesktopPreferences>();
        auto files = std::make_unique<MemoryWorkspace>();
        auto clipboard = std::make_unique<MemoryPasteboard>();
        hotKeys = grabber.get();
        desktop = preferences.get();
        workspace = files.get();
        pasteboard = clipboard.get();
        p.hotKeys = std::move(grabber);
        p.desktop = std::move(preferences);
        p.workspace = std::move(files);
        p.pasteboard = std::move(clipboard);
        return p;
    }
};

}  // namespace velto::test

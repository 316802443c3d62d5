#pragma once

// The container's desktop services in memory, with the test keeping a view of each.
//
//   test::MemoryPlatform platform;
//   AppServices services(paths, protection, clock, platform.take());
//   platform.desktop->setColorScheme(ColorScheme::light);

#include "app/PlatformServices.h"
#include "platform/memory/MemoryCameraDevices.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "platform/memory/MemoryWorkspace.h"

namespace velto::test {

struct MemoryPlatform {
    // Owned by whoever took them; valid as long as that owner lives.
    MemoryHotKeyGrabber* hotKeys = nullptr;
    MemoryDesktopPreferences* desktop = nullptr;
    MemoryWorkspace* workspace = nullptr;
    MemoryPlayerBridge* players = nullptr;
    MemoryCameraDevices* cameras = nullptr;

    PlatformServices take() {
        PlatformServices p;
        auto grabber = std::make_unique<MemoryHotKeyGrabber>();
        auto preferences = std::make_unique<MemoryDesktopPreferences>();
        auto files = std::make_unique<MemoryWorkspace>();
        hotKeys = grabber.get();
        desktop = preferences.get();
        workspace = files.get();
        p.hotKeys = std::move(grabber);
        p.desktop = std::move(preferences);
        p.workspace = std::move(files);
        auto bridge = std::make_unique<MemoryPlayerBridge>();
        auto devices = std::make_unique<MemoryCameraDevices>();
        players = bridge.get();
        cameras = devices.get();
        p.players = std::move(bridge);
        p.cameras = std::move(devices);
        return p;
    }
};

}  // namespace velto::test

#pragma once

// The container's desktop services in memory, with the test keeping a view of each.
//
//   test::MemoryPlatform platform;
//   AppServices services(paths, protection, clock, platform.take());
//   platform.desktop->setColorScheme(ColorScheme::light);

#include "app/PlatformServices.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "platform/memory/MemoryCameraDevices.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryDeviceState.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryLoginItem.h"
#include "platform/memory/MemoryMediaKeyTap.h"
#include "platform/memory/MemoryNotifier.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "platform/memory/MemorySoundPlayer.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "platform/memory/MemoryWorkspace.h"

namespace velto::test {

struct MemoryPlatform {
    // Owned by whoever took them; valid as long as that owner lives.
    MemoryHotKeyGrabber* hotKeys = nullptr;
    MemoryDesktopPreferences* desktop = nullptr;
    MemoryWorkspace* workspace = nullptr;
    MemoryPasteboard* pasteboard = nullptr;
    MemorySoundPlayer* sounds = nullptr;
    // A sound server whose default output is "Alto-falantes" at half volume.
    MemoryAudioOutput* audio = nullptr;
    MemoryMediaKeyTap* mediaKeys = nullptr;
    MemoryDeviceState* devices = nullptr;
    MemoryNetworkPath* network = nullptr;
    MemoryCaptureUse* capture = nullptr;
    MemoryNotifier* notifier = nullptr;
    MemoryLoginItem* loginItem = nullptr;
    MemoryTrustProbe* trust = nullptr;
    MemoryPlayerBridge* players = nullptr;
    MemoryCameraDevices* cameras = nullptr;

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
        p.audio = keep(audio, std::make_unique<MemoryAudioOutput>());
        audio->switchOutput(AudioOutputDevice{1, QStringLiteral("Alto-falantes"), 0.5f, false, true});
        p.mediaKeys = keep(mediaKeys, std::make_unique<MemoryMediaKeyTap>());
        p.devices = keep(devices, std::make_unique<MemoryDeviceState>());
        p.network = keep(network, std::make_unique<MemoryNetworkPath>());
        p.capture = keep(capture, std::make_unique<MemoryCaptureUse>());
        p.notifier = keep(notifier, std::make_unique<MemoryNotifier>());
        p.loginItem = keep(loginItem, std::make_unique<MemoryLoginItem>());
        p.trust = keep(trust, std::make_unique<MemoryTrustProbe>());
        p.players = keep(players, std::make_unique<MemoryPlayerBridge>());
        p.cameras = keep(cameras, std::make_unique<MemoryCameraDevices>());
        p.sounds = keep(sounds, std::make_unique<MemorySoundPlayer>());
        return p;
    }

private:
    template <class T>
    static std::unique_ptr<T> keep(T*& view, std::unique_ptr<T> made) {
        view = made.get();
        return made;
    }
};

}  // namespace velto::test

#pragma once

// The container's desktop services in memory, with the test keeping a view of each.
//
//   test::MemoryPlatform platform;
//   AppServices services(paths, protection, clock, platform.take());
//   platform.desktop->setColorScheme(ColorScheme::light);

#include "app/PlatformServices.h"
#include "platform/memory/MemoryAccessibility.h"
#include "platform/memory/MemoryAppCatalog.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "platform/memory/MemoryAudioPlayback.h"
#include "platform/memory/MemoryCalendarStore.h"
#include "platform/memory/MemoryCameraDevices.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryDeviceState.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemoryKeyMap.h"
#include "platform/memory/MemoryKeyMonitor.h"
#include "platform/memory/MemoryKeyTap.h"
#include "platform/memory/MemoryDesktopControl.h"
#include "platform/memory/MemoryPointerMonitor.h"
#include "platform/memory/MemoryScriptRunner.h"
#include "platform/memory/MemorySyntheticInput.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryNearbySend.h"
#include "platform/memory/MemoryShare.h"
#include "platform/memory/MemoryLoginItem.h"
#include "platform/memory/MemoryMediaKeyTap.h"
#include "platform/memory/MemoryNotifier.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "platform/memory/MemoryResumeEvents.h"
#include "platform/memory/MemoryScreenGrabber.h"
#include "platform/memory/MemoryScreenList.h"
#include "platform/memory/MemorySecretStore.h"
#include "platform/memory/MemorySoundPlayer.h"
#include "platform/memory/MemoryTextRecognizer.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "platform/memory/MemoryWindowList.h"
#include "platform/memory/MemoryWorkspace.h"
#include "platform/memory/RecordingSleeper.h"

namespace velto::test {

struct MemoryPlatform {
    // Owned by whoever took them; valid as long as that owner lives.
    MemoryHotKeyGrabber* hotKeys = nullptr;
    MemoryDesktopPreferences* desktop = nullptr;
    MemoryWorkspace* workspace = nullptr;
    MemoryPasteboard* pasteboard = nullptr;
    MemoryShare* share = nullptr;
    // No paired device that takes files.
    MemoryNearbySend* nearby = nullptr;
    MemorySoundPlayer* sounds = nullptr;
    // A sound server whose default output is "Alto-falantes" at half volume.
    MemoryAudioOutput* audio = nullptr;
    MemoryAudioPlayback* playback = nullptr;
    MemoryMediaKeyTap* mediaKeys = nullptr;
    MemoryDeviceState* devices = nullptr;
    MemoryNetworkPath* network = nullptr;
    MemoryCaptureUse* capture = nullptr;
    MemoryNotifier* notifier = nullptr;
    MemoryLoginItem* loginItem = nullptr;
    MemoryTrustProbe* trust = nullptr;
    // Granted, with no calendar and no event.
    MemoryCalendarStore* calendar = nullptr;
    MemoryPlayerBridge* players = nullptr;
    MemoryCameraDevices* cameras = nullptr;
    MemoryWindowList* windows = nullptr;
    // No screen until the test sets them; the grabber refuses until it has a picture.
    MemoryScreenList* screens = nullptr;
    MemoryScreenGrabber* grabber = nullptr;
    MemoryAppCatalog* apps = nullptr;
    MemoryTextRecognizer* textRecognizer = nullptr;
    MemorySecretStore* secrets = nullptr;
    RecordingSleeper* sleeper = nullptr;
    MemoryResumeEvents* resume = nullptr;
    // No application on the accessibility bus, which answers.
    MemoryAccessibility* accessibility = nullptr;
    // Records without a clock: its events carry no times.
    MemorySyntheticInput* input = nullptr;
    MemoryKeyMap* keyMap = nullptr;
    MemoryKeyMonitor* keys = nullptr;
    MemoryKeyTap* keyTap = nullptr;
    MemoryDesktopControl* desktopControl = nullptr;
    MemoryPointerMonitor* pointer = nullptr;
    MemoryScriptRunner* scripts = nullptr;

    // Connections fail as a server that cannot be reached would, unless a test gives a maker.
    PlatformServices take(TlsStreamFactory tls = {}) {
        PlatformServices p;
        p.hotKeys = keep(hotKeys, std::make_unique<MemoryHotKeyGrabber>());
        p.desktop = keep(desktop, std::make_unique<MemoryDesktopPreferences>());
        p.workspace = keep(workspace, std::make_unique<MemoryWorkspace>());
        p.pasteboard = keep(pasteboard, std::make_unique<MemoryPasteboard>());
        p.share = keep(share, std::make_unique<MemoryShare>());
        p.nearby = keep(nearby, std::make_unique<MemoryNearbySend>());
        nearby->setReceivers(std::unexpected(NearbySend::Unavailable::noReceiver));
        p.audio = keep(audio, std::make_unique<MemoryAudioOutput>());
        p.playback = keep(playback, std::make_unique<MemoryAudioPlayback>());
        audio->switchOutput(AudioOutputDevice{1, QStringLiteral("Alto-falantes"), 0.5f, false, true});
        p.mediaKeys = keep(mediaKeys, std::make_unique<MemoryMediaKeyTap>());
        p.devices = keep(devices, std::make_unique<MemoryDeviceState>());
        p.network = keep(network, std::make_unique<MemoryNetworkPath>());
        p.capture = keep(capture, std::make_unique<MemoryCaptureUse>());
        p.notifier = keep(notifier, std::make_unique<MemoryNotifier>());
        p.loginItem = keep(loginItem, std::make_unique<MemoryLoginItem>());
        p.trust = keep(trust, std::make_unique<MemoryTrustProbe>());
        p.calendar = keep(calendar, std::make_unique<MemoryCalendarStore>());
        p.players = keep(players, std::make_unique<MemoryPlayerBridge>());
        p.cameras = keep(cameras, std::make_unique<MemoryCameraDevices>());
        p.secrets = keep(secrets, std::make_unique<MemorySecretStore>());
        p.sleeper = keep(sleeper, std::make_unique<RecordingSleeper>());
        // A worker that keeps failing waits for the test's stop instead of spinning.
        sleeper->holdAfter(0);
        p.resume = keep(resume, std::make_unique<MemoryResumeEvents>());
        p.sounds = keep(sounds, std::make_unique<MemorySoundPlayer>());
        p.windows = keep(windows, std::make_unique<MemoryWindowList>());
        p.screens = keep(screens, std::make_unique<MemoryScreenList>());
        p.grabber = keep(grabber, std::make_unique<MemoryScreenGrabber>());
        p.apps = keep(apps, std::make_unique<MemoryAppCatalog>());
        p.textRecognizer = keep(textRecognizer, std::make_unique<MemoryTextRecognizer>());
        p.accessibility = keep(accessibility, std::make_unique<MemoryAccessibility>());
        p.input = keep(input, std::make_unique<MemorySyntheticInput>());
        p.keyMap = keep(keyMap, std::make_unique<MemoryKeyMap>());
        p.keys = keep(keys, std::make_unique<MemoryKeyMonitor>());
        p.keyTap = keep(keyTap, std::make_unique<MemoryKeyTap>());
        p.desktopControl = keep(desktopControl, std::make_unique<MemoryDesktopControl>());
        p.pointer = keep(pointer, std::make_unique<MemoryPointerMonitor>());
        p.scripts = keep(scripts, std::make_unique<MemoryScriptRunner>());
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

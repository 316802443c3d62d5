#pragma once

// The container's desktop services in memory, for tests of the application as a whole (app
// tests only: it includes app/). Keep the object; hand what take() returns to the container or
// the launch environment and drive the pieces through the pointers.
//
//   test::MemorySystemPlatform platform;
//   AppServices services(paths, status, clock, std::make_unique<MemoryHotKeyGrabber>(), platform.take());
//   platform.audio->changeOutput(0.5f, false);

#include "app/SystemPlatform.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "platform/memory/MemoryDeviceState.h"
#include "platform/memory/MemoryLoginItem.h"
#include "platform/memory/MemoryMediaKeyTap.h"
#include "platform/memory/MemoryNotifier.h"
#include "platform/memory/MemoryTrustProbe.h"

namespace velto::test {

struct MemorySystemPlatform {
    MemoryAudioOutput* audio = nullptr;
    MemoryMediaKeyTap* keys = nullptr;
    MemoryDeviceState* devices = nullptr;
    MemoryNetworkPath* network = nullptr;
    MemoryCaptureUse* capture = nullptr;
    MemoryNotifier* notifier = nullptr;
    MemoryLoginItem* login = nullptr;
    MemoryTrustProbe* trust = nullptr;

    // A fresh set each call; the pointers name the last one.
    SystemPlatform take() {
        SystemPlatform p;
        auto a = std::make_unique<MemoryAudioOutput>();
        audio = a.get();
        audio->switchOutput(AudioOutputDevice{1, QStringLiteral("Alto-falantes"), 0.5f, false, true});
        p.audio = std::move(a);
        auto k = std::make_unique<MemoryMediaKeyTap>();
        keys = k.get();
        p.mediaKeys = std::move(k);
        auto d = std::make_unique<MemoryDeviceState>();
        devices = d.get();
        p.devices = std::move(d);
        auto n = std::make_unique<MemoryNetworkPath>();
        network = n.get();
        p.network = std::move(n);
        auto c = std::make_unique<MemoryCaptureUse>();
        capture = c.get();
        p.capture = std::move(c);
        auto s = std::make_unique<MemoryNotifier>();
        notifier = s.get();
        p.notifier = std::move(s);
        auto l = std::make_unique<MemoryLoginItem>();
        login = l.get();
        p.loginItem = std::move(l);
        auto t = std::make_unique<MemoryTrustProbe>();
        trust = t.get();
        p.trust = std::move(t);
        return p;
    }
};

}  // namespace velto::test

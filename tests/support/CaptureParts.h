#pragma once

#include "platform/memory/MemoryKeyMonitor.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryPointerMonitor.h"
#include "platform/memory/MemoryScreenGrabber.h"
#include "platform/memory/MemoryScreenList.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/HeldFocus.h"
#include "system/capture/CaptureModules.h"
#include "system/capture/CursorTracker.h"
#include "system/permissions/PermissionsCenter.h"

namespace velto::test {

// No module loads: a screenshot asked as HEIC is written as PNG.
struct NoModules final : CaptureModules {
    ImageCodecs* image() const override { return nullptr; }
    ScreenStream* screenStream() const override { return nullptr; }
};

// The desktop's parts that capture actions are built over, for a test that leaves them as they
// are or sets a few: the screen may be read, the pasteboard, screens and grabber are empty, no
// module loads, and the cursor's monitors stay idle until played.
struct CaptureParts {
    MemoryTrustProbe trust{TrustReport{true, true, true}};
    PermissionsCenter permissions{nullptr, nullptr, nullptr, nullptr, &trust, nullptr};
    MemoryPasteboard pasteboard;
    MemoryScreenList screens;
    MemoryScreenGrabber grabber;
    NoModules modules;
    MemoryPointerMonitor pointer;
    MemoryKeyMonitor keys;
    HeldFocus focus;
    CursorTracking tracking{pointer, keys, focus};
};

}  // namespace velto::test

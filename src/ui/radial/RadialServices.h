#pragma once

// What the radial menu's rings reach: references to the container's services, handed around by
// value. The file tools need only the first part, which the file-manager self-check builds alone.
//
//   RadialRingBuilder::rings(services, std::nullopt);

#include "ui/context/ToolbarServices.h"

namespace velto {

class ActivityCenter;
class AppCommands;
class AppsRing;
class AudioService;
class ClipboardMonitor;
class ClipboardStore;
class Clock;
class JobCenter;
class MediaService;
class SettingsStore;
class Share;
class SystemItems;
class TextRecognizer;

// The file tools' jobs and notices, and the notch for "Mais ações".
struct RadialFileServices {
    JobCenter& jobs;
    ActivityCenter& activity;
    AppCommands& commands;
    const Clock& clock;
    // Reads the pages of a PDF that carry no text; none: such a page fails the text export with why.
    TextRecognizer* recognizer = nullptr;
};

// The file-manager ring's services. What reaches the front application, the pasteboard, the shelf
// and the sharing services is absent in the self-check, whose ring is read and whose file tools
// alone are fired: those items are listed as usual and do nothing there. The sharing menu opens
// at the pointer.
struct FinderServices {
    RadialFileServices files;
    const ToolbarServices* toolbar = nullptr;
    Share* share = nullptr;
};

struct RadialServices {
    RadialFileServices files;
    ToolbarServices toolbar;
    SettingsStore& settings;
    ClipboardStore& clipboard;
    ClipboardMonitor& clipboardMonitor;
    MediaService& media;
    AudioService& audio;
    Share& share;
    SystemItems& system;
    AppsRing& apps;

    // Points into these services: they outlive the ring made from it.
    FinderServices finder() const { return FinderServices{files, &toolbar, &share}; }
};

}  // namespace velto

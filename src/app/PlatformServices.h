#pragma once

#include "platform/DesktopPreferences.h"
#include "platform/HotKeyGrabber.h"
#include "platform/SoundPlayer.h"
#include "platform/Workspace.h"

#include <memory>

namespace velto {

// The desktop services the container is built over, one implementation of each platform
// interface: this desktop's at start-up (linuxDesktop()), in-memory ones in tests and in a
// self-check's private container. A new platform interface that a service of the container
// needs joins here as one more member.
struct PlatformServices {
    std::unique_ptr<HotKeyGrabber> hotKeys;        // global shortcuts
    std::unique_ptr<DesktopPreferences> desktop;   // colour scheme, reduced motion
    std::unique_ptr<Workspace> workspace;          // file manager, default applications
    std::unique_ptr<SoundPlayer> sounds;           // the desktop's named sounds

    // X11 key grabs, the settings portal and GNOME's settings, the file manager over D-Bus.
    static PlatformServices linuxDesktop();
};

}  // namespace velto

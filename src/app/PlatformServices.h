#pragma once

#include "platform/DesktopPreferences.h"
#include "platform/HotKeyGrabber.h"
#include "platform/ResumeEvents.h"
#include "platform/SecretStore.h"
#include "platform/Sleeper.h"
#include "platform/SoundPlayer.h"
#include "platform/TlsStream.h"
#include "platform/Pasteboard.h"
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
    std::unique_ptr<Workspace> workspace;          // file manager, default applications, Trash
    std::unique_ptr<Pasteboard> pasteboard;        // the clipboard
    std::unique_ptr<SecretStore> secrets;          // the mail passwords
    TlsStreamFactory tls;                          // the mail servers' connections
    std::unique_ptr<Sleeper> sleeper;              // the mail workers' pauses
    std::unique_ptr<ResumeEvents> resume;          // waking from sleep, the network's return
    std::unique_ptr<SoundPlayer> sounds;           // named system sounds

    // X11 key grabs, the settings portal and GNOME's settings, the file manager over D-Bus, the
    // X11 clipboard, the Secret Service, OpenSSL, logind and NetworkManager, libcanberra.
    static PlatformServices linuxDesktop();
};

}  // namespace velto

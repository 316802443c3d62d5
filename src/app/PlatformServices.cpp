#include "app/PlatformServices.h"

#include "platform/linux/BootClockSleeper.h"
#include "platform/linux/CanberraSoundPlayer.h"
#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/LinuxDesktopPreferences.h"
#include "platform/linux/LinuxPasteboard.h"
#include "platform/linux/LinuxResumeEvents.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/OpenSslTlsStream.h"
#include "platform/linux/X11HotKeyGrabber.h"

namespace velto {

PlatformServices PlatformServices::linuxDesktop() {
    PlatformServices p;
    p.hotKeys = std::make_unique<X11HotKeyGrabber>();
    p.desktop = std::make_unique<LinuxDesktopPreferences>();
    p.workspace = std::make_unique<LinuxWorkspace>();
    p.secrets = std::make_unique<KeychainSecretStore>();
    p.tls = [] { return std::make_unique<OpenSslTlsStream>(); };
    p.sleeper = std::make_unique<BootClockSleeper>();
    p.resume = std::make_unique<LinuxResumeEvents>();
    p.sounds = std::make_unique<CanberraSoundPlayer>();
    p.pasteboard = std::make_unique<LinuxPasteboard>();
    return p;
}

}  // namespace velto

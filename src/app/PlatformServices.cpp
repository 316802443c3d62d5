#include "app/PlatformServices.h"

#include "platform/linux/CanberraSoundPlayer.h"
#include "platform/linux/LinuxDesktopPreferences.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/X11HotKeyGrabber.h"

namespace velto {

PlatformServices PlatformServices::linuxDesktop() {
    PlatformServices p;
    p.hotKeys = std::make_unique<X11HotKeyGrabber>();
    p.desktop = std::make_unique<LinuxDesktopPreferences>();
    p.workspace = std::make_unique<LinuxWorkspace>();
    p.sounds = std::make_unique<CanberraSoundPlayer>();
    return p;
}

}  // namespace velto

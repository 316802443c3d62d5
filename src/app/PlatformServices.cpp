#include "app/PlatformServices.h"

#include "platform/linux/LinuxDesktopPreferences.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/MprisPlayerBridge.h"
#include "platform/linux/V4L2CameraDevices.h"
#include "platform/linux/X11HotKeyGrabber.h"

namespace velto {

PlatformServices PlatformServices::linuxDesktop() {
    PlatformServices p;
    p.hotKeys = std::make_unique<X11HotKeyGrabber>();
    p.desktop = std::make_unique<LinuxDesktopPreferences>();
    p.workspace = std::make_unique<LinuxWorkspace>();
    p.players = std::make_unique<MprisPlayerBridge>();
    p.cameras = std::make_unique<V4L2CameraDevices>();
    return p;
}

}  // namespace velto

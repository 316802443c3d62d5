#include "app/PlatformServices.h"

#include "platform/linux/BootClockSleeper.h"
#include "platform/linux/CanberraSoundPlayer.h"
#include "platform/linux/EdsCalendarStore.h"
#include "platform/linux/FreedesktopNotifier.h"
#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/LinuxCaptureUse.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxScriptRunner.h"
#include "platform/linux/X11KeyMap.h"
#include "platform/linux/X11KeyMonitor.h"
#include "platform/linux/X11KeyTap.h"
#include "platform/linux/GSettingsDesktopControl.h"
#include "platform/linux/X11PointerMonitor.h"
#include "platform/linux/X11SyntheticInput.h"
#include "platform/linux/LinuxDesktopPreferences.h"
#include "platform/linux/BluezNearbySend.h"
#include "platform/linux/LinuxDeviceState.h"
#include "platform/linux/LinuxNetworkPath.h"
#include "platform/linux/LinuxPasteboard.h"
#include "platform/linux/LinuxResumeEvents.h"
#include "platform/linux/XdgShare.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/MprisPlayerBridge.h"
#include "platform/linux/OpenSslTlsStream.h"
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/PulsePlayback.h"
#include "platform/linux/TesseractTextRecognizer.h"
#include "platform/linux/V4L2CameraDevices.h"
#include "platform/linux/X11ScreenList.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/XcbScreenGrabber.h"
#include "platform/linux/TrackerFileIndex.h"
#include "platform/linux/XdgAppCatalog.h"
#include "platform/linux/X11HotKeyGrabber.h"
#include "platform/linux/X11MediaKeyTap.h"
#include "platform/linux/XdgAutostartItem.h"

namespace velto {

PlatformServices PlatformServices::linuxDesktop(Clock& clock) {
    PlatformServices p;
    p.hotKeys = std::make_unique<X11HotKeyGrabber>();
    p.desktop = std::make_unique<LinuxDesktopPreferences>();
    p.workspace = std::make_unique<LinuxWorkspace>();
    p.secrets = std::make_unique<KeychainSecretStore>();
    p.tls = [] { return std::make_unique<OpenSslTlsStream>(); };
    p.sleeper = std::make_unique<BootClockSleeper>();
    p.resume = std::make_unique<LinuxResumeEvents>();
    p.share = std::make_unique<XdgShare>();
    p.nearby = std::make_unique<BluezNearbySend>();
    p.sounds = std::make_unique<CanberraSoundPlayer>();
    p.pasteboard = std::make_unique<LinuxPasteboard>();
    p.audio = std::make_unique<PulseAudioOutput>();
    p.playback = std::make_unique<PulsePlayback>();
    p.mediaKeys = std::make_unique<X11MediaKeyTap>();
    p.devices = std::make_unique<LinuxDeviceState>();
    p.network = std::make_unique<LinuxNetworkPath>();
    p.capture = std::make_unique<LinuxCaptureUse>();
    p.notifier = std::make_unique<FreedesktopNotifier>();
    // Declared after the workspace, so it goes first.
    p.loginItem = std::make_unique<XdgAutostartItem>(QString(), p.workspace.get());
    // The permissions are read while the settings window opens: the accessibility bus gets a
    // moment, not seconds.
    p.trust = std::make_unique<LinuxTrustProbe>(std::chrono::milliseconds(250));
    p.players = std::make_unique<MprisPlayerBridge>();
    p.cameras = std::make_unique<V4L2CameraDevices>();
    p.windows = std::make_unique<X11WindowList>();
    p.screens = std::make_unique<X11ScreenList>();
    p.grabber = std::make_unique<XcbScreenGrabber>();
    p.apps = std::make_unique<XdgAppCatalog>();
    p.textRecognizer = std::make_unique<TesseractTextRecognizer>();
    // Reaches for the registry at once: it answers after a moment (started on demand).
    p.calendar = std::make_unique<EdsCalendarStore>(clock);
    p.accessibility = std::make_unique<LinuxAccessibility>();
    p.fileIndex = std::make_shared<TrackerFileIndex>();
    p.input = std::make_unique<X11SyntheticInput>();
    p.keyMap = std::make_unique<X11KeyMap>();
    p.keys = std::make_unique<X11KeyMonitor>();
    p.keyTap = std::make_unique<X11KeyTap>();
    p.desktopControl = std::make_unique<GSettingsDesktopControl>();
    p.pointer = std::make_unique<X11PointerMonitor>();
    p.scripts = std::make_unique<LinuxScriptRunner>();
    return p;
}

}  // namespace velto

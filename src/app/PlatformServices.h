#pragma once

#include "platform/Accessibility.h"
#include "platform/AppCatalog.h"
#include "platform/AudioOutput.h"
#include "platform/AudioPlayback.h"
#include "platform/CalendarStore.h"
#include "platform/CameraDevices.h"
#include "platform/CaptureUse.h"
#include "platform/DesktopControl.h"
#include "platform/DesktopPreferences.h"
#include "platform/DeviceState.h"
#include "platform/FileIndex.h"
#include "platform/HotKeyGrabber.h"
#include "platform/KeyMap.h"
#include "platform/KeyMonitor.h"
#include "platform/KeyTap.h"
#include "platform/PointerMonitor.h"
#include "platform/ScriptRunner.h"
#include "platform/SyntheticInput.h"
#include "platform/SoundPlayer.h"
#include "platform/TextRecognizer.h"
#include "platform/LoginItem.h"
#include "platform/MediaKeyTap.h"
#include "platform/NetworkPath.h"
#include "platform/Notifier.h"
#include "platform/ResumeEvents.h"
#include "platform/ScreenGrabber.h"
#include "platform/ScreenList.h"
#include "platform/SecretStore.h"
#include "platform/Sleeper.h"
#include "platform/TlsStream.h"
#include "platform/Pasteboard.h"
#include "platform/PlayerBridge.h"
#include "platform/NearbySend.h"
#include "platform/Share.h"
#include "platform/TrustProbe.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

#include <memory>

namespace velto {

class Clock;

// The desktop services the container is built over, one implementation of each platform
// interface: this desktop's at start-up (linuxDesktop(clock), on the process clock), in-memory
// ones in tests and in a self-check's private container. A new platform interface that a service
// of the container needs joins here as one more member.
struct PlatformServices {
    std::unique_ptr<HotKeyGrabber> hotKeys;        // global shortcuts
    std::unique_ptr<DesktopPreferences> desktop;   // colour scheme, reduced motion
    std::unique_ptr<DesktopControl> desktopControl;  // dark mode, the dock's hiding, desktop icons
    std::unique_ptr<Workspace> workspace;          // file manager, default applications, Trash
    std::unique_ptr<Pasteboard> pasteboard;        // the clipboard
    std::unique_ptr<Share> share;                  // sending items on by e-mail
    std::unique_ptr<NearbySend> nearby;            // files to a nearby device over Bluetooth
    std::unique_ptr<SoundPlayer> sounds;           // the desktop's named sounds
    std::unique_ptr<AudioOutput> audio;            // the sound server's output and input
    std::unique_ptr<AudioPlayback> playback;       // sound streams played (the studio's preview)
    std::unique_ptr<MediaKeyTap> mediaKeys;        // the volume keys
    std::unique_ptr<DeviceState> devices;          // battery, accessories, Wi-Fi, Bluetooth
    std::unique_ptr<NetworkPath> network;          // the network link
    std::unique_ptr<CaptureUse> capture;           // sound recording and cameras in use
    std::unique_ptr<Notifier> notifier;            // the notification server
    std::unique_ptr<LoginItem> loginItem;          // starting at login
    std::unique_ptr<TrustProbe> trust;             // screen and accessibility, for the permissions
    std::unique_ptr<PlayerBridge> players;         // the music players
    std::unique_ptr<CameraDevices> cameras;        // the cameras
    std::unique_ptr<WindowList> windows;           // the application windows, the active one
    std::unique_ptr<ScreenList> screens;           // the screens and the pointer over them
    std::unique_ptr<ScreenGrabber> grabber;        // the screens' pixels, for screenshots
    std::unique_ptr<AppCatalog> apps;              // the installed applications
    std::unique_ptr<TextRecognizer> textRecognizer;  // text in pictures (the OCR tool, PDF export)
    std::unique_ptr<CalendarStore> calendar;       // the desktop's calendars
    std::unique_ptr<SecretStore> secrets;          // the mail passwords
    TlsStreamFactory tls;                          // the mail servers' connections
    std::unique_ptr<Sleeper> sleeper;              // the mail workers' pauses
    std::unique_ptr<ResumeEvents> resume;          // waking from sleep
    std::unique_ptr<Accessibility> accessibility;  // other applications' menus, controls and pages
    std::shared_ptr<FileIndex> fileIndex;          // the desktop's file index (none: the search walks;
                                                   // shared with a file walk that may outlive us)
    std::unique_ptr<SyntheticInput> input;         // keys and clicks sent to other applications
    std::unique_ptr<KeyMap> keyMap;                // the keyboard layout in use
    std::unique_ptr<KeyMonitor> keys;              // global key presses (menu picks)
    std::unique_ptr<KeyTap> keyTap;                // the keyboard and wheel (the radial menu's trigger)
    std::unique_ptr<PointerMonitor> pointer;       // global button releases (menu picks)
    std::unique_ptr<ScriptRunner> scripts;         // the design applications' scripts

    // X11 key grabs, the settings portal and GNOME's settings, GSettings, the file manager over D-Bus,
    // PulseAudio (or PipeWire's service), UPower, BlueZ and obexd, NetworkManager, /proc, the desktop's
    // notification server, an XDG autostart entry, the X11 clipboard, the MPRIS players on the
    // session bus, the V4L2 cameras, the window manager's client list, RandR's screens, the root
    // window's pixels over MIT-SHM, the desktop entries, the Secret Service, OpenSSL, logind,
    // libcanberra, xdg-email, tesseract, Evolution Data Server's calendars, AT-SPI on the
    // accessibility bus, XTest, the XKB keymap and XInput 2's raw events.
    static PlatformServices linuxDesktop(Clock& clock);
};

}  // namespace velto

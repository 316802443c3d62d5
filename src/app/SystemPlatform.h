#pragma once

#include <memory>

namespace velto {

class AudioOutput;
class CaptureUse;
class DeviceState;
class LoginItem;
class MediaKeyTap;
class NetworkPath;
class Notifier;
class TrustProbe;

// The desktop services the container's system services run on. A piece left empty is filled
// with the desktop's own when the container is built; tests hand in-memory ones.
struct SystemPlatform {
    std::unique_ptr<AudioOutput> audio;        // the sound server
    std::unique_ptr<MediaKeyTap> mediaKeys;    // the volume keys
    std::unique_ptr<DeviceState> devices;      // battery, accessories, Wi-Fi, Bluetooth
    std::unique_ptr<NetworkPath> network;      // the network link
    std::unique_ptr<CaptureUse> capture;       // sound recording and cameras in use
    std::unique_ptr<Notifier> notifier;        // the notification server
    std::unique_ptr<LoginItem> loginItem;      // starting at login
    std::unique_ptr<TrustProbe> trust;         // screen and accessibility, for the permissions

    SystemPlatform();
    SystemPlatform(SystemPlatform&&) noexcept;
    SystemPlatform& operator=(SystemPlatform&&) noexcept;
    ~SystemPlatform();

    // Fills every empty piece with the desktop's implementation.
    void completeWithDesktop();
};

}  // namespace velto

#include "app/SystemPlatform.h"

#include "platform/linux/FreedesktopNotifier.h"
#include "platform/linux/LinuxCaptureUse.h"
#include "platform/linux/LinuxDeviceState.h"
#include "platform/linux/LinuxNetworkPath.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/X11MediaKeyTap.h"
#include "platform/linux/XdgAutostartItem.h"

namespace velto {

SystemPlatform::SystemPlatform() = default;
SystemPlatform::SystemPlatform(SystemPlatform&&) noexcept = default;
SystemPlatform& SystemPlatform::operator=(SystemPlatform&&) noexcept = default;
SystemPlatform::~SystemPlatform() = default;

void SystemPlatform::completeWithDesktop() {
    if (!audio) audio = std::make_unique<PulseAudioOutput>();
    if (!mediaKeys) mediaKeys = std::make_unique<X11MediaKeyTap>();
    if (!devices) devices = std::make_unique<LinuxDeviceState>();
    if (!network) network = std::make_unique<LinuxNetworkPath>();
    if (!capture) capture = std::make_unique<LinuxCaptureUse>();
    if (!notifier) notifier = std::make_unique<FreedesktopNotifier>();
    if (!loginItem) loginItem = std::make_unique<XdgAutostartItem>();
    // The permissions are read while the settings window opens: the accessibility bus gets a
    // moment, not seconds.
    if (!trust) trust = std::make_unique<LinuxTrustProbe>(std::chrono::milliseconds(250));
}

}  // namespace velto

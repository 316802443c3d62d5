#pragma once

#include "platform/TrustProbe.h"

#include <chrono>

namespace velto {

// accessibility: the AT-SPI bus launcher answers GetAddress on the session bus (time-boxed);
// screen: the X server lets us read a pixel of the root window;
// keyboard: the X server has the XInput extension, through which global input is listened to.
class LinuxTrustProbe final : public TrustProbe {
public:
    explicit LinuxTrustProbe(std::chrono::milliseconds busTimeout = std::chrono::seconds(2));
    TrustReport check() override;

    bool accessibilityBusAnswers() const;
    static bool canReadScreen();
    static bool canListenToInput();

private:
    std::chrono::milliseconds m_busTimeout;
};

}  // namespace velto

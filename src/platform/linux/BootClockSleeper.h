#pragma once

#include "platform/Sleeper.h"

namespace velto {

// Waits on CLOCK_BOOTTIME, which keeps counting while the computer sleeps: a wait that spans a
// suspend ends on time rather than the sleep's length later. A timerfd and an eventfd that the
// stop request writes, in one poll.
class BootClockSleeper final : public Sleeper {
public:
    bool sleep(double seconds, std::stop_token stop) override;
};

}  // namespace velto

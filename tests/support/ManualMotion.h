#pragma once

#include "core/support/Clock.h"
#include "ui/kit/Animation.h"

#include <algorithm>

namespace velto::test {

// Animations on a clock the test moves: advance() steps time and runs one frame.
struct ManualMotion {
    ManualClock clock;
    kit::AnimationDriver driver{clock};
    kit::AnimationDriver::Override use{driver};

    void advance(double seconds, double frame = 1.0 / 60) {
        // Frame by frame, as the real timer would, so springs are sampled along their way.
        double left = seconds;
        while (left > 1e-9) {
            const double step = std::min(frame, left);
            clock.advance(step);
            driver.tick();
            left -= step;
        }
    }
};

}  // namespace velto::test

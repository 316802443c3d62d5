#pragma once

#include <optional>

namespace velto {

// One change of the default output's volume or mute state.
struct VolumeChange {
    float from = 0;  // 0 to 1
    float to = 0;
    bool muteChanged = false;
    std::optional<double> sincePrevious;  // seconds since the previous change; none for the first

    // Whether a change that did not come from the volume keys still looks like a person's: any
    // mute flip, or a step of one or two sixteenths that is not part of a quick series.
    bool looksIntentional() const;

    bool operator==(const VolumeChange&) const = default;
};

}  // namespace velto

#include "core/audio/VolumeChange.h"

#include <cmath>

namespace velto {

bool VolumeChange::looksIntentional() const {
    if (muteChanged) return true;
    if (sincePrevious && *sincePrevious < 0.6) return false;
    // In single precision, as the output reports its volume.
    const float steps = std::fabs(to - from) * 16.0f;
    const float whole = std::round(steps);
    return (whole == 1.0f || whole == 2.0f) && std::fabs(steps - whole) < 0.12f;
}

}  // namespace velto

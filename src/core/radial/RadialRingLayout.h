#pragma once

#include "core/radial/RadialOptions.h"

#include <vector>

namespace velto {

// The order in which the enabled rings are laid out when the menu opens.
struct RadialRingArrangement {
    std::vector<RadialRingKind> order;  // the order scrolling walks through
    int startIndex = 0;                 // the ring shown on open
    bool operator==(const RadialRingArrangement&) const = default;
};

namespace RadialRingLayout {

// The start ring (or the first ring when it is not enabled) goes in the centre; the others are dealt
// to alternate sides so that the first ones sit next to it, and a playing music ring sits just before it.
RadialRingArrangement arrange(const std::vector<RadialRingKind>& rings, RadialRingKind start, bool musicPlaying);

}  // namespace RadialRingLayout

}  // namespace velto

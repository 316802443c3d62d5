#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDescriptor.h"

namespace velto {

// Where the notch of one screen lies: x from centerX − width/2 to centerX + width/2, y from
// topY − height to topY (global coordinates, y up).
struct NotchMetrics {
    bool hasHardwareNotch = false;
    Size notchSize;
    double centerX = 0;
    double topY = 0;  // the screen's top edge
    Rect screenFrame;

    bool operator==(const NotchMetrics&) const = default;
};

namespace NotchGeometry {

inline constexpr double virtualNotchWidth = 190;
inline constexpr double minimumBarHeight = 24;

// The camera housing on a notched screen; elsewhere a virtual notch at the top centre, as tall as
// the menu bar and never lower than minimumBarHeight.
NotchMetrics metrics(const ScreenDescriptor& screen);

}  // namespace NotchGeometry
}  // namespace velto

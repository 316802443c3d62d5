#include "core/geometry/NotchGeometry.h"

#include <algorithm>

namespace velto::NotchGeometry {

NotchMetrics metrics(const ScreenDescriptor& screen) {
    const Rect& frame = screen.frame;
    NotchMetrics m;
    m.topY = frame.maxY();
    m.screenFrame = frame;
    if (screen.hasHardwareNotch()) {
        const double left = *screen.auxiliaryTopLeftWidth;
        const double gap = frame.width - left - *screen.auxiliaryTopRightWidth;
        m.hasHardwareNotch = true;
        m.notchSize = {gap, screen.safeAreaTop};
        m.centerX = gap / 2 + (left + frame.minX());
    } else {
        m.hasHardwareNotch = false;
        m.notchSize = {virtualNotchWidth, std::max(screen.menuBarHeight(), minimumBarHeight)};
        m.centerX = frame.midX();
    }
    return m;
}

}  // namespace velto::NotchGeometry

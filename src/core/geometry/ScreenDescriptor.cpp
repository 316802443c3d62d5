#include "core/geometry/ScreenDescriptor.h"

namespace velto {

double ScreenDescriptor::menuBarHeight() const {
    const double height = frame.maxY() - visibleFrame.maxY();
    return height < 0 ? 0 : height;
}

bool ScreenDescriptor::hasHardwareNotch() const {
    if (!(safeAreaTop > 0)) return false;
    if (!auxiliaryTopLeftWidth || !auxiliaryTopRightWidth) return false;
    const double gap = frame.width - *auxiliaryTopLeftWidth - *auxiliaryTopRightWidth;
    return gap > 40 && gap < frame.width / 2;
}

}  // namespace velto

#pragma once

#include "core/geometry/ScreenDescriptor.h"

#include <limits>

namespace velto::test {

// A screen without a camera housing whose menu bar (or top panel) is `bar` points tall.
inline ScreenDescriptor plainScreen(std::uint32_t id, Rect frame, double bar, bool primary = false, bool builtIn = false) {
    ScreenDescriptor s;
    s.displayID = id;
    s.name = QStringLiteral("Tela %1").arg(id);
    s.frame = frame;
    s.visibleFrame = {frame.x, frame.y, frame.width, frame.height - bar};
    s.isPrimary = primary;
    s.isBuiltIn = builtIn;
    return s;
}

// A 1512 × 982 built-in screen with a 320-point camera housing between top areas of 600 and 592.
inline ScreenDescriptor notchedScreen(std::uint32_t id, double originX = 0, bool builtIn = true) {
    ScreenDescriptor s = plainScreen(id, {originX, 0, 1512, 982}, 32, false, builtIn);
    s.safeAreaTop = 32;
    s.auxiliaryTopLeftWidth = 600;
    s.auxiliaryTopRightWidth = 592;
    return s;
}

inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace velto::test

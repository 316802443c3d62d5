#pragma once

#include "core/geometry/Rect.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velto {

// One attached screen as the notch model sees it (global coordinates, y up; see Rect.h).
struct ScreenDescriptor {
    std::uint32_t displayID = 0;  // 0 when the screen has no readable number
    QString name;
    Rect frame;
    Rect visibleFrame;  // the frame less the menu bar and docks
    double safeAreaTop = 0;  // height of the camera housing, 0 without one
    std::optional<double> auxiliaryTopLeftWidth;
    std::optional<double> auxiliaryTopRightWidth;
    bool isBuiltIn = false;
    bool isPrimary = false;

    // The frame's top edge minus the visible frame's top edge, never negative.
    double menuBarHeight() const;

    // A camera housing sits between the two auxiliary top areas: the safe area is inset and the
    // gap between the areas is wider than 40 points and narrower than half the screen. Every
    // comparison is strict, so a value that is not a number fails it.
    bool hasHardwareNotch() const;

    bool operator==(const ScreenDescriptor&) const = default;
};

}  // namespace velto

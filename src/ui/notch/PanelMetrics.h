#pragma once

#include <cmath>

namespace velto {

// The panel's margin and spacing, and the width formulas that module layouts share (points).
namespace PanelMetrics {

inline constexpr double sideMargin = 10;
inline constexpr double spacing = 10;

// The width of a row of `count` equal items.
inline double row(int count, double item, double gap) {
    if (count < 1) return 0;
    return item * count + gap * (count - 1);
}

// The width of each of `count` equal items that fill `available`, kept within minimum and
// maximum (maximum wins when it is below minimum) and floored to whole points.
inline double fill(int count, double available, double minimum, double maximum, double gap) {
    if (count < 1 || !(available > 0)) return minimum;
    double width = (available - gap * (count - 1)) / count;
    if (width < minimum) width = minimum;
    if (width > maximum) width = maximum;
    return std::floor(width);
}

}  // namespace PanelMetrics
}  // namespace velto

#pragma once

namespace velto {

// Plain geometry values of the notch model, in points in global screen coordinates with the
// origin at the bottom-left corner of the main screen and y growing upward. A rectangle's (x, y)
// is therefore its bottom-left corner and maxY() its top edge; the window layer converts to Qt's
// top-left coordinates once. Equality is exact: callers compare values to detect a change.

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double midX() const { return x + width / 2; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    Size size() const { return {width, height}; }

    // Grows the rectangle by dx on the left and right and dy at the bottom and top.
    Rect outset(double dx, double dy) const { return {x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }

    bool operator==(const Rect&) const = default;
};

}  // namespace velto

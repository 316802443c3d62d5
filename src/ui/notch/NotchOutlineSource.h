#pragma once

#include <QPainterPath>

#include <functional>

namespace velto {

// A root view that draws the notch outline itself: it tells the window where the outline is, so
// that a window without a compositor can be cut to it.
class NotchOutlineSource {
public:
    virtual ~NotchOutlineSource() = default;
    // The outline as drawn now (window coordinates).
    virtual QPainterPath currentOutline() const = 0;
    // Called with the outline on every change of it.
    std::function<void(const QPainterPath&)> onOutlineChanged;
};

}  // namespace velto

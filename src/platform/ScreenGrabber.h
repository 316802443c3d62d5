#pragma once

#include <QImage>
#include <QRect>

#include <optional>

namespace velto {

struct ScreenInfo;

// The pixels on the screens, as the window system composed them (what is visible: a covered part
// of a window shows what covers it). No prompt exists and nothing is asked of the user.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;

    // A rectangle of the root window in window-system pixels (y down), clipped to the root; an
    // opaque RGB32 image of the clipped size. None when nothing is left after clipping or the
    // server refuses.
    virtual std::optional<QImage> grab(const QRect& rootRect) = 0;

    // The whole of one screen.
    std::optional<QImage> grab(const ScreenInfo& screen);
};

}  // namespace velto

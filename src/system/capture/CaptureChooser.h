#pragma once

#include "platform/ScreenList.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

// One screen's pixels, grabbed just before a chooser shows over it.
struct ScreenGrab {
    ScreenInfo screen;
    QImage image;  // the screen's native pixels
};

// What the user picked: a rectangle of one grab's image.
struct CaptureChoice {
    quint32 screenId = 0;
    QRect pixels;
    bool operator==(const CaptureChoice&) const = default;
};

// Lets the user drag out a region, or click a window, over still pictures of the screens. The
// selector of the user interface implements them; start-up hands it to CaptureActions.
// Main thread; `done` is called once, with none when the user cancelled.
class RegionChooser {
public:
    virtual ~RegionChooser() = default;
    virtual void chooseRegion(std::vector<ScreenGrab> grabs, std::function<void(std::optional<CaptureChoice>)> done) = 0;
};

class WindowChooser {
public:
    virtual ~WindowChooser() = default;
    virtual void chooseWindow(std::vector<ScreenGrab> grabs, std::function<void(std::optional<CaptureChoice>)> done) = 0;
};

}  // namespace velto

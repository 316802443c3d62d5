#pragma once

// Makes the root view of each notch window, the one that draws every presentation inside the
// panel. The notch windows live below the panel's views, so the panel hands them this maker.

class QWidget;

namespace velto {

class NotchViewModel;

class NotchRootViews {
public:
    virtual ~NotchRootViews() = default;
    // A new view over `model`, owned by the caller. One that holds a NotchOutlineView, or is a
    // NotchOutlineSource, gets the window cut to its outline where nothing is composited.
    virtual QWidget* makeRootView(NotchViewModel& model) = 0;
};

}  // namespace velto

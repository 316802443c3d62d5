#pragma once

class QWindow;

namespace velto {

// Keeps notch windows on every desktop, whichever desktop the user is on. When the window
// manager cannot do that, the notch runs in the standard mode and its window controller's
// space guard re-places windows that end up off the current desktop.
class FixedSpace {
public:
    virtual ~FixedSpace() = default;
    // Decided once, on first use.
    virtual bool isAvailable() = 0;
    // Puts a shown window on every desktop; does nothing when unavailable.
    virtual void place(QWindow* window) = 0;
};

}  // namespace velto

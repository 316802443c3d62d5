#pragma once

#include "ui/notch/NotchCoordinator.h"

#include <memory>

namespace velto {

class ScreenList;
class X11DragMonitor;
class X11FixedSpace;
class X11PointerMonitor;
class X11ScreenList;
class X11WindowList;

// The window system's services that the notch windows use on this desktop, kept for the life of
// the application.
class NotchPlatform {
public:
    NotchPlatform();
    ~NotchPlatform();
    NotchPlatform(const NotchPlatform&) = delete;
    NotchPlatform& operator=(const NotchPlatform&) = delete;

    // The coordinator's view of the desktop.
    NotchCoordinatorEnvironment environment() const;
    // The desktop's screens, which the settings window lists too.
    ScreenList& screens() const;

private:
    std::unique_ptr<X11ScreenList> m_screens;
    std::unique_ptr<X11PointerMonitor> m_pointer;
    std::unique_ptr<X11DragMonitor> m_drag;
    std::unique_ptr<X11WindowList> m_windows;
    std::unique_ptr<X11FixedSpace> m_fixedSpace;
};

}  // namespace velto

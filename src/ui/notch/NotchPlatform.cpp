#include "ui/notch/NotchPlatform.h"

#include "platform/linux/X11DragMonitor.h"
#include "platform/linux/X11FixedSpace.h"
#include "platform/linux/X11PointerMonitor.h"
#include "platform/linux/X11ScreenList.h"
#include "platform/linux/X11WindowList.h"
#include "ui/notch/MenuTracker.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace velto {

NotchPlatform::NotchPlatform()
    : m_screens(std::make_unique<X11ScreenList>()),
      m_pointer(std::make_unique<X11PointerMonitor>()),
      m_drag(std::make_unique<X11DragMonitor>()),
      m_windows(std::make_unique<X11WindowList>()),
      m_fixedSpace(std::make_unique<X11FixedSpace>()) {}

NotchPlatform::~NotchPlatform() = default;

NotchCoordinatorEnvironment NotchPlatform::environment() const {
    NotchCoordinatorEnvironment e;
    e.screens = m_screens.get();
    e.pointer = m_pointer.get();
    e.drag = m_drag.get();
    e.windows = m_windows.get();
    e.fixedSpace = m_fixedSpace.get();
    e.menus = &MenuTracker::shared();
    e.ownPid = QCoreApplication::applicationPid();
    // The screen list measures global coordinates from the primary screen, as Qt names it.
    e.primaryGeometry = [] {
        const QScreen* primary = QGuiApplication::primaryScreen();
        return primary ? QRectF(primary->geometry()) : QRectF();
    };
    return e;
}

ScreenList& NotchPlatform::screens() const { return *m_screens; }

}  // namespace velto

#include "platform/linux/X11FixedSpace.h"

#include "core/logging/Log.h"
#include "platform/linux/QtX11.h"

#include <QWindow>

namespace velto {

namespace {
constexpr uint32_t allDesktops = 0xFFFFFFFF;
constexpr uint32_t sourceApplication = 1;
}  // namespace

bool X11FixedSpace::isAvailable() {
    if (!m_available) {
        xcb_connection_t* c = qtx11::connection();
        m_available = c && qtx11::windowManagerSupports(c, qtx11::atom(c, "_NET_WM_DESKTOP"));
        if (!*m_available) Log::info(Log::notch(), QStringLiteral("Mesa fixa indisponível: notch no modo padrão"));
    }
    return *m_available;
}

void X11FixedSpace::place(QWindow* window) {
    if (!isAvailable()) return;
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!w) return;
    const xcb_atom_t desktop = qtx11::atom(c, "_NET_WM_DESKTOP");
    if (window->isVisible()) {
        qtx11::sendToWindowManager(c, w, desktop, allDesktops, sourceApplication);
    } else {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    }
    xcb_flush(c);
}

}  // namespace velto

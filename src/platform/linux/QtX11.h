#pragma once

#include <QList>

#include <xcb/xcb.h>

class QWindow;

namespace velto::qtx11 {

// Qt's own connection, for requests on our own windows: they must follow Qt's requests that
// created those windows. Only requests are sent through it, never events read. Null off X11.
xcb_connection_t* connection();
xcb_window_t root(xcb_connection_t* c);
xcb_atom_t atom(xcb_connection_t* c, const char* name);
// The window's native id, or 0 when it has no native window on X11.
xcb_window_t nativeWindow(QWindow* window);

// The atoms of an ATOM[] property.
QList<xcb_atom_t> atomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property);
bool windowManagerSupports(xcb_connection_t* c, xcb_atom_t atom);

// An EWMH request about `window` sent to the window manager through the root window.
void sendToWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1 = 0,
                         uint32_t d2 = 0, uint32_t d3 = 0);

}  // namespace velto::qtx11

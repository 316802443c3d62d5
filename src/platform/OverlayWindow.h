#pragma once

#include <QPoint>
#include <QRegion>
#include <Qt>

#include <optional>

class QWindow;

namespace velto::overlay {

// A notch window: no frame, above other windows, never focused, no taskbar entry. Set before
// the window is shown. A widget takes the same flags and, besides, Qt::WA_ShowWithoutActivating
// and Qt::WA_X11DoNotAcceptFocus.
Qt::WindowFlags windowFlags();
void prepare(QWindow* window);

// Asks the window manager to keep the window out of the taskbar and the pager and above
// normal windows. Works before and after the window is shown; false without X11.
bool applyWindowManagerHints(QWindow* window);

// Only `region` (window coordinates, points) takes pointer input: clicks elsewhere reach the
// windows below. An empty region lets everything through. Qt resets it when the window's flags
// change or its native window is re-created: apply it again then. False without X11.
bool setInputRegion(QWindow* window, const QRegion& region);
// Only `region` (window coordinates, points) of the window is shown, as QWidget::setMask shows
// it, but behind Qt's back: Qt then keeps its repaints to plain rectangles instead of cutting each
// to the region's hundreds of rows. Apply it again after the native window is re-created. False
// without X11.
bool setVisibleRegion(QWindow* window, const QRegion& region);
// Qt stops receiving the pointer's moves, entries and exits over the window, for a window that
// follows the pointer through a PointerMonitor: each would wake Qt's event thread for nothing.
// Clicks still land on the window. Apply it again after the native window is re-created. False
// without X11.
bool ignorePointerMoves(QWindow* window);
// Moves the shown or hidden window's top left to `topLeft` (global, Qt's coordinates) with one
// request to the server. QWindow::setPosition also asks the server for the frame's margins and
// rewrites the size hints on every call, too much for a window moved on each frame; Qt learns the
// new place from the server's notice. False without X11 or when points are not pixels.
bool moveWindow(QWindow* window, QPoint topLeft);
// As moveWindow, for a window moved on every frame: Qt does not hear of these moves (its idea of
// the window's place stays where moveWindow or Qt itself last put it), which spares it the frame
// margins it would ask the server for on each. Use only where nothing maps the window's points to
// the screen through Qt while it moves.
bool moveWindowQuietly(QWindow* window, QPoint topLeft);
// While muted, the server tells Qt nothing of the window's structure (its moves, resizes, mapping):
// a window moved on every frame, whose moves Qt must not hear of anyway, then costs Qt's event
// thread no wake-up per move. Move it with moveMutedWindow meanwhile, and unmute it before Qt
// itself moves, shows or hides it. False without X11.
bool muteStructureNotices(QWindow* window, bool muted);
// As moveWindowQuietly, for a muted window: no notice comes back for Qt to drop.
bool moveMutedWindow(QWindow* window, QPoint topLeft);
// The whole window takes input again.
bool clearInputRegion(QWindow* window);

// Whether the window manager shows the window on the current desktop: its desktop is the
// current one or every desktop, and it is mapped. None when that cannot be read (no X11, or a
// window manager without desktops).
std::optional<bool> isOnCurrentDesktop(QWindow* window);

// Whether a compositing manager runs (translucency is blended); without one a notch window is
// shaped instead.
bool hasCompositor();

}  // namespace velto::overlay

#pragma once

#include <QPoint>
#include <QRegion>
#include <Qt>

#include <memory>
#include <optional>

class QImage;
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

// A small window of the client's own inside a shown window, for a part that changes on every
// frame while the rest keeps still: its pixels are put straight to the server, without Qt's
// backing store (its walk of the widgets, its wait for the server before each paint, its flush).
// It shows only `shape` (its own coordinates), takes no input (the window under it gets the
// pointer as before) and lies above everything Qt draws in the window. The server keeps its
// pixels, so it needs no repaint when uncovered. Destroyed with the object.
class PixelLayer {
public:
    // Over `geometry` (window coordinates, points), hidden until `show`, its pixels undefined until
    // put. Null without X11, when points are not pixels or when the server's pixels are not 32-bit
    // words in the machine's order.
    static std::unique_ptr<PixelLayer> create(QWindow* window, const QRect& geometry, const QRegion& shape);
    virtual ~PixelLayer() = default;
    // Puts a premultiplied ARGB32 image with its top left at `at` (layer pixels); shown at once
    // after `flush`, or after `show` the first time.
    virtual void put(const QImage& image, QPoint at) = 0;
    virtual void show() = 0;
    virtual void flush() = 0;
};

// Whether a compositing manager runs (translucency is blended); without one a notch window is
// shaped instead.
bool hasCompositor();

}  // namespace velto::overlay

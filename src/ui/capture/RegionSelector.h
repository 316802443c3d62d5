#pragma once

#include "platform/WindowList.h"
#include "system/capture/CaptureChooser.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace velto {

namespace region_selection {

// The rectangle between two points of a drag, whichever way it went.
QRectF between(QPointF start, QPointF current);
// Kept only when more than 20 points wide and high: a click or a short drag cancels.
bool isBigEnough(const QRectF& rect);
// "300 × 120": whole points, fractions dropped.
QString sizeText(QSizeF size);
// The hint shown until the drag starts.
QString hint();

}  // namespace region_selection

namespace window_picking {

// The frame, decorations included, of the topmost window (`windows` front to back) under a point
// of the root, in window-system pixels. Our own windows, the desktop, docks and windows not shown
// are passed over: they are not what a user means to capture.
std::optional<QRect> frameAt(const std::vector<WindowInfo>& windows, QPoint native, qint64 ownPid);
// The hint shown until the pointer is over a window.
QString hint();

}  // namespace window_picking

class RegionSelector;

// One screen's overlay: its grab dimmed by a quarter, the selection clear with a dashed white
// border and its size. As a window picker, the window under the pointer is shown clear and
// outlined instead. Drawn from the still picture, so it looks the same with or without a
// compositor.
class SelectionOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Mode { region, window };

    SelectionOverlay(RegionSelector& owner, ScreenGrab grab, Mode mode = Mode::region);

    const ScreenGrab& screenGrab() const { return m_grab; }
    Mode mode() const { return m_mode; }
    std::optional<QRectF> selection() const;
    void setDrag(std::optional<QPointF> start, std::optional<QPointF> current);
    // The picked window's frame in this overlay's points; none when no window is under the pointer.
    std::optional<QRectF> highlight() const { return m_highlight; }
    void setHighlight(std::optional<QRectF> frame);
    // A point of the root in window-system pixels, from a point of the desktop in Qt's points.
    QPoint nativePoint(QPointF global) const;
    // Outlines, on every overlay, the window under a point of the desktop (Qt's points).
    void pointWindow(QPointF global);

    // Where the hint is drawn, centred on the overlay, on its backing.
    QRectF hintRect(const QString& text) const;
    // The backing under the hint and the selection's size: dark enough for white text over any
    // screen.
    static inline const QColor kHintBacking = QColor(0, 0, 0, 184);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void drawHint(QPainter& p, const QString& text) const;

    RegionSelector& m_owner;
    ScreenGrab m_grab;
    Mode m_mode;
    std::optional<QRectF> m_highlight;
    std::optional<QPointF> m_start;
    std::optional<QPointF> m_current;
};

// Lets the user drag out a region on any screen over still pictures of the screens: one
// override-redirect overlay per screen (above full-screen windows, no window manager involved),
// the pointer and keyboard grabbed so that Escape arrives although nobody focuses the overlays.
// As a window picker it outlines the topmost window under the pointer and a click takes its
// frame from the grab: what was visible of it. A newer selection cancels the running one. Main
// thread.
class RegionSelector : public QObject, public RegionChooser, public WindowChooser {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<CaptureChoice>)>;

    // Without a window list no window can be picked: the picker cancels at once.
    explicit RegionSelector(WindowList* windows = nullptr, QObject* parent = nullptr);
    ~RegionSelector() override;

    void chooseRegion(std::vector<ScreenGrab> grabs, Done done) override;
    void chooseWindow(std::vector<ScreenGrab> grabs, Done done) override;

    // The frame of the window under a root point, of the windows listed when the picker started.
    std::optional<QRect> windowFrameAt(QPoint native) const;

    // The overlays of the running selection, in screen order.
    std::vector<SelectionOverlay*> overlays() const;
    bool isRunning() const { return static_cast<bool>(m_done); }

    // Ends the running selection: with the rectangle drawn on `overlay` (points of the overlay),
    // or cancelled.
    void finish(const SelectionOverlay* overlay, std::optional<QRectF> rect);
    // Ends the running selection with a choice already in the grab's pixels, or cancelled.
    void finishWith(std::optional<CaptureChoice> choice);

private:
    void show(std::vector<ScreenGrab> grabs, SelectionOverlay::Mode mode, Done done, std::vector<WindowInfo> windows);

    QPointer<WindowList> m_windowList;
    std::vector<WindowInfo> m_windows;  // as they stood when the picker started, front to back
    std::vector<QPointer<SelectionOverlay>> m_overlays;
    Done m_done;
};

}  // namespace velto

#pragma once

#include "system/capture/CaptureChooser.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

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

class RegionSelector;

// One screen's overlay: its grab dimmed by a quarter, the selection clear with a dashed white
// border and its size. Drawn from the still picture, so it looks the same with or without a
// compositor.
class SelectionOverlay : public QWidget {
    Q_OBJECT
public:
    SelectionOverlay(RegionSelector& owner, ScreenGrab grab);

    const ScreenGrab& screenGrab() const { return m_grab; }
    std::optional<QRectF> selection() const;
    void setDrag(std::optional<QPointF> start, std::optional<QPointF> current);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RegionSelector& m_owner;
    ScreenGrab m_grab;
    std::optional<QPointF> m_start;
    std::optional<QPointF> m_current;
};

// Lets the user drag out a region on any screen over still pictures of the screens: one
// override-redirect overlay per screen (above full-screen windows, no window manager involved),
// the pointer and keyboard grabbed so that Escape arrives although nobody focuses the overlays.
// A newer selection cancels the running one. Main thread.
class RegionSelector : public QObject, public RegionChooser {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<CaptureChoice>)>;

    explicit RegionSelector(QObject* parent = nullptr);
    ~RegionSelector() override;

    void chooseRegion(std::vector<ScreenGrab> grabs, Done done) override;

    // The overlays of the running selection, in screen order.
    std::vector<SelectionOverlay*> overlays() const;
    bool isRunning() const { return static_cast<bool>(m_done); }

    // Ends the running selection: with the rectangle drawn on `overlay` (points of the overlay),
    // or cancelled.
    void finish(const SelectionOverlay* overlay, std::optional<QRectF> rect);

private:
    std::vector<QPointer<SelectionOverlay>> m_overlays;
    Done m_done;
};

}  // namespace velto

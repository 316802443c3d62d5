#pragma once

// What lies under a window, blurred: the stand-in for the desktop blurring what is behind a
// translucent window, which no X11 window manager offers a client. The screen under the window's
// area is read once before the window maps (so never the window itself), blurred with the shared
// Gaussian blur and darkened by the dark material's veil; the window draws it under its tint.
// Without a way to read the screen (no X11, a server that refuses) there is none, and the window
// keeps its opaque fill. Main thread (the window system's connection).
//
//   const auto behind = kit::WindowBackdrop::read(grabber, frame);   // frame: Qt's coordinates
//   if (behind) p.fillPath(shape, behind->brush(frame.topLeft() - widgetOrigin));

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>

namespace velto {
class ScreenGrabber;
}

namespace velto::kit {

class WindowBackdrop {
public:
    // The blur's standard deviation, in points.
    static constexpr double kBlurRadius = 12;
    // The dark material over the blur: a grey of level 0.11 at 70 %, so that light text stays
    // legible over a white window (about 4.5 to 1 for the panel's secondary text).
    static QColor veil();

    // What lies under `area` (Qt's global coordinates, points) now; none without a grabber or
    // when the screen cannot be read.
    static std::optional<WindowBackdrop> read(ScreenGrabber* grabber, const QRect& area);
    // From a picture of the screen around the area (`screen` holds the device pixels of
    // `screenPixels`; what it lacks around the area goes on as its edge pixels): the blur of the
    // area's `pixels` by kBlurRadius × `dpr`, shown at `dpr`.
    static WindowBackdrop fromScreen(const QImage& screen, const QRect& screenPixels, const QRect& pixels, double dpr,
                                     const QRect& area);

    // The area it shows, as given to read().
    const QRect& area() const { return m_area; }
    // The blur alone, the area's device pixels (its device pixel ratio set): opaque.
    const QImage& blurred() const { return m_blurred; }
    // The blur under the veil, what the window draws under its tint: opaque, the blur's pixels
    // (its device pixel ratio 1).
    QImage material() const;
    // The material as a brush for coordinates in which the area's top-left lies at `origin`.
    QBrush brush(QPointF origin) const;

private:
    QRect m_area;
    QImage m_blurred;
};

}  // namespace velto::kit

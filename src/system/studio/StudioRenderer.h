#pragma once

// One finished studio frame from one recorded frame: the background and the video's soft shadow,
// the recorded frame framed by the camera (zoomed, panned with sub-pixel accuracy) inside the
// padded canvas with rounded corners, the click rings, the pointer with its press dip and the
// latest key badge.
//
//   const StudioRenderer renderer(project, 1);          // 2 for the 4K export
//   QImage frame = renderer.render(decoded, 12.5);      // any thread, any order
//   StudioRenderer::Plan plan = renderer.plan(QSizeF(1920, 1080), 12.5);   // the same, without pixels
//
// Geometry is worked out in canvas pixels with the origin at the bottom-left and y upwards, and
// turned into the image's y-down rows only when drawing. Everything that does not depend on the
// time (camera path, background with the shadow baked in, the corner mask, pointer and ring) is
// made once per renderer and per source size. Immutable after it is made and safe on several
// threads; copies share what was prepared, the key badges included.

#include "core/geometry/Rect.h"
#include "core/studio/CameraPath.h"
#include "core/studio/StudioProject.h"
#include "system/studio/KeyImageCache.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

namespace velto {

class StudioRenderer {
public:
    // Seconds a click ring lives, a key badge shows and the pointer dips after a click.
    static constexpr double ringLife = 0.55;
    static constexpr double badgeLife = 1.3;
    static constexpr double pressLife = 0.22;

    // The video's drop shadow: a Gaussian of `sigma` pixels, `offset` pixels lower, black at `opacity`.
    struct ShadowLook {
        double sigma = 0;
        double offset = 0;
        double opacity = 0;
    };

    // An image placed on the canvas (y up) at an opacity.
    struct Placed {
        Rect rect;
        double opacity = 1;
    };

    // What one frame shows, in canvas pixels (y up).
    struct Plan {
        Rect video;             // V, whole pixels
        double cornerRadius = 0;
        CameraState camera;
        Rect visible;           // the camera's square in fractions of the recorded frame, y from the top
        std::vector<Placed> rings;  // oldest first
        std::optional<Placed> pointer;
        std::optional<Placed> badge;
        QString badgeLabel;
        double badgeHeight = 0;  // as requested; the image is the truncated height
        std::optional<QImage> badgeImage;
    };

    StudioRenderer(const StudioProject& project, double factor);

    QSize canvas() const { return m_canvas; }
    const StudioStyle& style() const { return m_style; }
    const CameraPath& path() const;

    // The shadow of a style at a canvas's shorter side; none for `none`.
    static std::optional<ShadowLook> shadowLook(StudioShadow shadow, double shorterSide);

    // The video rectangle for a source of that size: the largest of its ratio inside the padding,
    // centred, snapped outwards to whole pixels.
    Rect videoRect(QSizeF source) const;

    Plan plan(QSizeF source, double t) const;

    // The output frame, exactly canvas() in size, opaque. A null source draws the background and
    // the shadow with an empty (transparent) video.
    QImage render(const QImage& source, double t) const;

private:
    struct Prepared;
    struct Shared;
    // The base (background and shadow) and mask for a video rectangle, made on first use.
    std::shared_ptr<const Prepared> prepared(const Rect& video) const;

    QSize m_canvas;
    StudioStyle m_style;
    SharedTrack m_track;
    KeyImageCache m_keys;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace velto

#pragma once

#include "core/geometry/Rect.h"
#include "core/persistence/JsonCoding.h"

#include <QUuid>

#include <optional>

namespace velto {

// One zoom of the studio's camera, in seconds on the recording's clock. The editor selects zooms
// by `id`.
struct ZoomSegment {
    QUuid id;
    double start = 0;
    double end = 0;
    // Magnification while zoomed in (1 = none).
    double scale = 1;
    // Made by the automatic planner; false once the user made or changed it.
    bool isAuto = true;
    // The camera follows the pointer; otherwise it holds `focus`, or where the pointer was at `start`.
    bool followsCursor = true;
    // Fixed centre, fractions of the recorded area (y from the top).
    std::optional<Point> focus;
    // Seconds of easing in and out; none takes the style's.
    std::optional<double> transition;

    // Not clamped: negative when the end lies before the start.
    double duration() const { return end - start; }

    bool operator==(const ZoomSegment&) const = default;
};

// Keys "end", "focus" (a point [x, y], written only when present), "followsCursor" (true when
// absent), "id", "isAuto" (true when absent), "scale", "start", "transition" (written only when
// present).
Json toJson(const ZoomSegment& zoom);
void fromJson(const Json& j, ZoomSegment& zoom);

}  // namespace velto

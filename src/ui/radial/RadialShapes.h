#pragma once

// The small pieces the dial is drawn from, computed without drawing: annular sectors and arcs as
// paths, the metaball blobs of the glass backdrop, and where a label or the centre sits while the
// dial turns during a ring switch. Angles are degrees clockwise from 12 o'clock, in coordinates
// whose y grows downwards. Main thread.

#include "core/radial/RadialGeometry.h"

#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

namespace velto::RadialShapes {

// The point at `angle` and `radius` from `center`.
QPointF onDial(QPointF center, double angle, double radius);

// The ring sector between two radii and two angles, around the rectangle's centre; an inner radius
// of 0 gives a pie slice.
QPainterPath sector(const QRectF& rect, double startAngle, double endAngle, double inner, double outer);
// One open arc around the rectangle's centre, to be stroked.
QPainterPath arc(const QRectF& rect, double startAngle, double endAngle, double radius);

// Rectangles of whole units, apart from one another, holding every unit square whose centre lies
// between the radii `inner` and `outer` around `center` and within `halfSpan` degrees (under 90) of
// `angle`, `rows` rows at a time: where a thin turned ring can show, so that a turned picture of
// it is filled there and not over all the clear pixels around it.
std::vector<QRect> ringCover(QPointF center, double inner, double outer, double angle, double halfSpan, int rows);

// Where the glass light's bright arc can show once turned to `angle`: its picture holds the rim's
// line, stroked 1 point wide inside the radius, to about 61° either side of the top. The margins
// take in what the turn's smoothing spreads and the finer pixels of denser screens.
inline std::vector<QRect> lightArcCover(QPointF center, double radius, double angle) {
    return ringCover(center, radius - 5, radius + 4, angle, 66, 16);
}

struct Circle {
    QPointF center;
    double radius = 0;
    bool operator==(const Circle&) const = default;
};
// The glass backdrop's mask before its blur and threshold: the disc of the outer radius and, for a
// segment with satellites, one blob per satellite travelling out and swelling with `progress`.
std::vector<Circle> gooeyCircles(const RadialGeometry& geometry, std::optional<int> segment, int count,
                                 double scale, double progress, QPointF center);
// The blur the mask is softened with before the threshold.
inline double gooeyBlur(double scale) { return 9 * scale; }

// Content moved along the dial while it turns back after a ring switch: opacity, size and where
// its centre goes.
struct Placement {
    double opacity = 1;
    double scale = 1;
    QPointF center;
    double rotation = 0;  // turned about its own centre
};
// A segment label at `angle` and `radius`, with the dial turned by `rotation`; `center` is the
// dial's centre coordinate (390 in the 780-point panel).
Placement orbit(double rotation, double angle, double radius, double center);
// The centre content while the dial turns: it fades and shrinks a little, and the music face also
// spins.
Placement dialFade(double rotation, bool spins);

}  // namespace velto::RadialShapes

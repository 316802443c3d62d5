#include "ui/radial/RadialShapes.h"

#include <algorithm>
#include <cmath>

namespace velto::RadialShapes {

namespace {

constexpr double kTurn = 70;  // the dial's turn per ring switch, in degrees

// The clockwise span from `start` to `end`, 0 to 360 (a full turn when they meet).
double span(double start, double end) {
    double s = std::fmod(end - start, 360.0);
    if (s <= 0) s += 360;
    return s;
}

QRectF square(QPointF c, double r) { return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r); }

}  // namespace

QPointF onDial(QPointF center, double angle, double radius) { return center + RadialGeometry::point(angle, radius); }

QPainterPath sector(const QRectF& rect, double startAngle, double endAngle, double inner, double outer) {
    const QPointF c = rect.center();
    const double sweep = span(startAngle, endAngle);
    QPainterPath path;
    path.moveTo(onDial(c, startAngle, outer));
    // Qt's arcs count counter-clockwise from 3 o'clock.
    path.arcTo(square(c, outer), 90 - startAngle, -sweep);
    if (inner > 0) {
        path.lineTo(onDial(c, endAngle, inner));
        path.arcTo(square(c, inner), 90 - endAngle, sweep);
    } else {
        path.lineTo(c);
    }
    path.closeSubpath();
    return path;
}

QPainterPath arc(const QRectF& rect, double startAngle, double endAngle, double radius) {
    const QPointF c = rect.center();
    QPainterPath path;
    path.moveTo(onDial(c, startAngle, radius));
    path.arcTo(square(c, radius), 90 - startAngle, -span(startAngle, endAngle));
    return path;
}

std::vector<Circle> gooeyCircles(const RadialGeometry& geometry, std::optional<int> segment, int count, double scale,
                                 double progress, QPointF center) {
    const double outer = geometry.outerRadius();
    std::vector<Circle> circles{{center, outer}};
    if (!segment || count < 1) return circles;
    // At 0 the blobs sit on the rim at 45 % of their size; a spring's overshoot carries them further
    // out but swells them at most to 1.1 of the curve.
    const double r = outer + (geometry.satelliteRadius() - outer) * progress;
    const double b = scale * 25 * (std::min(progress, 1.1) * 0.55 + 0.45);
    for (double angle : geometry.satelliteAngles(*segment, count)) circles.push_back({onDial(center, angle, r), b});
    return circles;
}

Placement orbit(double rotation, double angle, double radius, double center) {
    const double t = std::min(std::abs(rotation) / kTurn, 1.0);
    Placement p;
    p.opacity = 1 - 0.9 * t;
    p.scale = 1 - 0.25 * t;
    p.center = onDial(QPointF(center, center), rotation + angle, radius);
    return p;
}

Placement dialFade(double rotation, bool spins) {
    const double t = std::min(std::abs(rotation) / kTurn, 1.0);
    Placement p;
    p.rotation = spins ? rotation * 0.6 : 0;
    p.opacity = 1 - 0.8 * t;
    p.scale = 1 - 0.08 * t;
    return p;
}

}  // namespace velto::RadialShapes

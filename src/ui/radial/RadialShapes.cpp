#include "ui/radial/RadialShapes.h"

#include <QtMath>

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

std::vector<QRect> ringCover(QPointF center, double inner, double outer, double angle, double halfSpan, int rows) {
    // A row meets the annulus in one or two stretches and the wedge (two half-planes through the
    // centre, as it is narrower than a half turn) in one; each row's stretches are merged with
    // those of the rows grouped with it.
    const double a = qDegreesToRadians(angle - halfSpan), b = qDegreesToRadians(angle + halfSpan);
    // Clockwise of the ray at angle a: sin(t - a) >= 0 for a point at angle t, i.e.
    // dx cos a + dy sin a >= 0; anticlockwise of b: dx cos b + dy sin b <= 0.
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    struct Span {
        double lo, hi;
    };
    std::vector<QRect> out;
    std::vector<Span> spans;
    const int top = int(std::floor(center.y() - outer)), bottom = int(std::ceil(center.y() + outer));
    for (int y0 = top; y0 < bottom; y0 += rows) {
        spans.clear();
        int first = bottom, last = top - 1;
        for (int y = y0; y < std::min(y0 + rows, bottom); ++y) {
            const double dy = y + 0.5 - center.y();
            if (dy * dy > outer * outer) continue;
            // The wedge on this row, in dx: each half-plane bounds it on one side.
            double lo = -outer, hi = outer;
            const auto bound = [&](double k, double c) {  // k dx + c >= 0
                if (k > 0) lo = std::max(lo, -c / k);
                else if (k < 0) hi = std::min(hi, -c / k);
                else if (c < 0) hi = lo - 1;
            };
            bound(ca, dy * sa);
            bound(-cb, -dy * sb);
            if (lo > hi) continue;
            const double o = std::sqrt(outer * outer - dy * dy);
            const double i = dy * dy < inner * inner ? std::sqrt(inner * inner - dy * dy) : 0;
            const Span ring[2] = {{-o, -i}, {i, o}};
            bool any = false;
            for (const Span& r : ring) {
                const double l = std::max(lo, r.lo), h = std::min(hi, r.hi);
                if (l > h) continue;
                spans.push_back({center.x() + l, center.x() + h});
                any = true;
            }
            if (!any) continue;
            first = std::min(first, y);
            last = y;
        }
        if (spans.empty()) continue;
        // Units whose centre lies in a stretch, merged where they meet.
        std::sort(spans.begin(), spans.end(), [](const Span& l, const Span& r) { return l.lo < r.lo; });
        int from = int(std::ceil(spans[0].lo - 0.5)), to = int(std::floor(spans[0].hi - 0.5));
        const auto flush = [&] {
            if (to >= from) out.emplace_back(QPoint(from, first), QPoint(to, last));
        };
        for (std::size_t k = 1; k < spans.size(); ++k) {
            const int l = int(std::ceil(spans[k].lo - 0.5)), h = int(std::floor(spans[k].hi - 0.5));
            if (l <= to + 1) {
                to = std::max(to, h);
                continue;
            }
            flush();
            from = l;
            to = h;
        }
        flush();
    }
    return out;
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

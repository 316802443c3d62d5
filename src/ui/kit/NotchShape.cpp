#include "ui/kit/NotchShape.h"

#include <algorithm>

namespace velto::kit {

NotchShape::Radii NotchShape::effectiveRadii(const QRectF& r) const {
    const double w = r.width(), h = r.height();
    const double t = std::max(0.0, std::min(h * 0.5, std::min(w * 0.25, topRadius)));
    const double b = std::max(0.0, std::min(h - t, std::min((w - 2 * t) * 0.5, bottomRadius)));
    return {t, b};
}

std::array<QPointF, 8> NotchShape::keyPoints(const QRectF& r) const {
    const auto [t, b] = effectiveRadii(r);
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    return {{{minX, minY},
             {minX + t, minY + t},
             {minX + t, maxY - b},
             {minX + t + b, maxY},
             {maxX - t - b, maxY},
             {maxX - t, maxY - b},
             {maxX - t, minY + t},
             {maxX, minY}}};
}

QPainterPath NotchShape::path(const QRectF& r) const {
    const auto [t, b] = effectiveRadii(r);
    const auto p = keyPoints(r);
    QPainterPath path;
    path.moveTo(p[0]);
    // Each arc: the bounding square of its circle, start angle and sweep in degrees (0 at three
    // o'clock, positive counter-clockwise on screen). A zero radius leaves a sharp corner.
    if (t > 0) path.arcTo(QRectF(r.left() - t, r.top(), 2 * t, 2 * t), 90, -90);  // concave flare
    else path.lineTo(p[1]);
    path.lineTo(p[2]);
    if (b > 0) path.arcTo(QRectF(p[2].x(), p[2].y() - b, 2 * b, 2 * b), 180, 90);  // convex corner
    else path.lineTo(p[3]);
    path.lineTo(p[4]);
    if (b > 0) path.arcTo(QRectF(p[4].x() - b, p[5].y() - b, 2 * b, 2 * b), 270, 90);
    else path.lineTo(p[5]);
    path.lineTo(p[6]);
    if (t > 0) path.arcTo(QRectF(r.right() - t, r.top(), 2 * t, 2 * t), 180, -90);
    else path.lineTo(p[7]);
    path.closeSubpath();
    return path;
}

}  // namespace velto::kit

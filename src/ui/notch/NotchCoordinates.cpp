#include "ui/notch/NotchCoordinates.h"

#include "platform/ScreenCoordinates.h"

namespace velto::notchcoords {

QRectF toQt(const Rect& r, const QRectF& primary) {
    return screencoords::fromGlobal(QRectF(r.x, r.y, r.width, r.height), primary);
}

Point fromQt(QPointF p, const QRectF& primary) {
    const QPointF g = screencoords::toGlobal(p, primary);
    return {g.x(), g.y()};
}

QRectF inCanvas(const Rect& r, const Rect& canvas) {
    return {r.x - canvas.x, canvas.maxY() - r.maxY(), r.width, r.height};
}

Point fromCanvas(QPointF local, const Rect& canvas) { return {canvas.x + local.x(), canvas.maxY() - local.y()}; }

bool contains(const Rect& zone, Point p) {
    return p.x >= zone.minX() && p.x < zone.maxX() && p.y > zone.minY() && p.y <= zone.maxY();
}

}  // namespace velto::notchcoords

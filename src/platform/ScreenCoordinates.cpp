#include "platform/ScreenCoordinates.h"

namespace velto::screencoords {

namespace {
double primaryBottom(const QRectF& primary) { return primary.y() + primary.height(); }
}  // namespace

QPointF toGlobal(QPointF p, const QRectF& primary) {
    return {p.x() - primary.x(), primaryBottom(primary) - p.y()};
}

QPointF fromGlobal(QPointF p, const QRectF& primary) {
    return {p.x() + primary.x(), primaryBottom(primary) - p.y()};
}

QRectF toGlobal(const QRectF& r, const QRectF& primary) {
    return {r.x() - primary.x(), primaryBottom(primary) - (r.y() + r.height()), r.width(), r.height()};
}

QRectF fromGlobal(const QRectF& r, const QRectF& primary) {
    return {r.x() + primary.x(), primaryBottom(primary) - (r.y() + r.height()), r.width(), r.height()};
}

}  // namespace velto::screencoords

#pragma once

#include <QPointF>
#include <QRectF>

namespace velto {

// The one place where the window system's coordinates (origin at the top-left of the virtual
// desktop, y down) meet the model's (origin at the bottom-left of the primary screen, y up).
// `primary` is the primary screen's geometry in the window system's coordinates.
namespace screencoords {

// A point: pixel row 0 of the primary screen is y = its height, so a pointer pressed against
// the top edge lies on the screen's top edge.
QPointF toGlobal(QPointF windowSystemPoint, const QRectF& primary);
QPointF fromGlobal(QPointF globalPoint, const QRectF& primary);

QRectF toGlobal(const QRectF& windowSystemRect, const QRectF& primary);
QRectF fromGlobal(const QRectF& globalRect, const QRectF& primary);

}  // namespace screencoords

}  // namespace velto

#pragma once

#include "core/geometry/Rect.h"

#include <QPointF>
#include <QRectF>

namespace velto::notchcoords {

// The notch model works in global coordinates with y up (origin at the bottom-left of the
// primary screen); Qt places windows with y down from the top-left of the virtual desktop.
// Everything the notch windows exchange with Qt goes through these.
// `primary` is the primary screen's geometry in Qt's coordinates.

QRectF toQt(const Rect& rect, const QRectF& primary);
Point fromQt(QPointF point, const QRectF& primary);

// A rectangle of the model inside a window whose frame (model coordinates) is `canvas`, in the
// window's own coordinates (y down from its top-left corner).
QRectF inCanvas(const Rect& rect, const Rect& canvas);
// A point in a window's own coordinates, back in the model's.
Point fromCanvas(QPointF local, const Rect& canvas);

// Whether the pointer is in a zone. The top edge belongs to the zone and the bottom edge does
// not, so a pointer pressed against the top of the screen is inside zones hanging from it.
bool contains(const Rect& zone, Point pointer);

}  // namespace velto::notchcoords

#pragma once

// The shapes the controls and cards are drawn from.
//
//   painter.fillPath(kit::capsule(rect), color);      // the pill shape of buttons and toasts
//   painter.fillPath(kit::roundedRect(rect, 8), color);

#include <QPainterPath>

namespace velto::kit {

// Rounded rectangle and capsule (radius = half the shorter side).
QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);

}  // namespace velto::kit

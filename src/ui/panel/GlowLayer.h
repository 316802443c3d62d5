#pragma once

// Soft glows and shadows under a drawing, for the few views on the black notch that glow.
//
//   views::paintGlowing(painter, rect, {{kit::white(0.6), 3}}, [&](QPainter& p) { p.drawText(...); });
//
// A glow's radius is the blur radius in points (a Gaussian of half that deviation); its colour's
// opacity scales the glow.

#include <QColor>
#include <QRectF>

#include <functional>
#include <vector>

class QPainter;

namespace velto::views {

struct GlowLayer {
    QColor color;
    double radius;
    QPointF offset{};
};

// Draws what `draw` paints inside `bounds` (painter coordinates), with the glows under it; the
// first layer lies closest to the drawing, the last one furthest below. With `drawInk` false
// only the glows are drawn.
void paintGlowing(QPainter& painter, const QRectF& bounds, const std::vector<GlowLayer>& glows,
                  const std::function<void(QPainter&)>& draw, bool drawInk = true);

// The same for a drawing already held as an image (premultiplied, its own device pixel ratio),
// placed with its top-left corner at `at`.
void paintGlowing(QPainter& painter, const QImage& ink, QPointF at, const std::vector<GlowLayer>& glows,
                  bool drawInk = true);

}  // namespace velto::views

#pragma once

// The notch outline: a body hanging from the top edge whose upper corners flare out into the
// edge and whose lower corners are rounded. Fill, clip or stroke it:
//
//   const QPainterPath outline = NotchShape{6, 14}.path(rect());
//   painter.fillPath(outline, Qt::black);
//
// Animate the radii with kit::Animated<QPointF>{this, {top, bottom}} and rebuild the path per frame.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>

namespace velto::kit {

struct NotchShape {
    double topRadius = 0;
    double bottomRadius = 0;

    // The radii actually used in `rect`: the flares take at most a quarter of the width and half
    // the height; the bottom corners never overlap or rise above the flares.
    struct Radii {
        double top;
        double bottom;
    };
    Radii effectiveRadii(const QRectF& rect) const;

    // The ends of the outline's straight pieces, clockwise from the top-left corner:
    // top-left, end of the left flare, end of the left side, start of the bottom edge, end of
    // the bottom edge, start of the right side, end of the right side (start of the right flare),
    // top-right.
    std::array<QPointF, 8> keyPoints(const QRectF& rect) const;
    QPainterPath path(const QRectF& rect) const;

    bool operator==(const NotchShape&) const = default;
};

}  // namespace velto::kit

#pragma once

// The pixels of an outline as a window cut to it shows them, and that region grown by a pixel.
//
//   const QRegion& cut = kit::outlineRegion(path);   // its fill polygon, rounded to pixels
//   const QRegion solid = kit::grownByOnePixel(cut);
//
// A moving notch asks for the same outline twice a frame (the window's cut and the fill under it):
// the last outline's region is kept for the next question. Main thread.

#include <QPainterPath>
#include <QRegion>

namespace velto::kit {

// QRegion(outline.toFillPolygon().toPolygon()), made again only for another outline.
const QRegion& outlineRegion(const QPainterPath& outline);

// The union of the region moved by one pixel each way (left, right, up, down): the region grown
// by a pixel all round, but for a lone pixel that no neighbour of the region covers.
QRegion grownByOnePixel(const QRegion& region);

}  // namespace velto::kit

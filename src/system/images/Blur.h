#pragma once

// A Gaussian blur (three box passes) for the panel's snapshots and glows, the studio's shadows and
// what lies under a window. Any thread.
//
//   QImage soft = images::gaussianBlur(snapshot, 10);   // larger by 3 × 10 on every side,
//                                                       // transparent where nothing was
//   int pad = images::blurPadding(10);                  // that margin

#include <QImage>

namespace velto::images {

// The margin a blur of standard deviation `sigma` adds on each side.
int blurPadding(double sigma);
// A blurred copy, premultiplied ARGB32, grown by blurPadding(sigma) on every side (sigma in the
// image's own pixels, not points). Alpha is
// blurred with the colours, so the edges fade to transparent instead of darkening.
QImage gaussianBlur(const QImage& source, double sigma);
// A blurred copy of the same size, premultiplied ARGB32, for a piece cut out of a larger picture
// (the screen under a window): beyond its edges the picture goes on as its edge pixels, so the
// edges keep their colours instead of fading out. Where no edge is within 3 × sigma it equals the
// larger picture's blur.
QImage gaussianBlurClamped(const QImage& source, double sigma);

}  // namespace velto::images

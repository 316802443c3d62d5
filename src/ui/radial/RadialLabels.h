#pragma once

// What the dial's outside labels and tooltips show and where they go, computed without drawing.
// Main thread.

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace velto::RadialLabels {

inline constexpr int kLongest = 30;

// At most 30 user-perceived characters: a longer text keeps its first 29, trimmed of spaces and
// tabs at both ends, and gets "…".
QString shortened(const QString& text);

// The top-left corner of content of `size` anchored at `angle` and `radius` from the centre of a
// square of side 2 × `center`, growing away from the centre: centred above the point near the top,
// below it near the bottom, to its right or left on the sides (|sin| ≥ 0.3); always 4 points inside
// the square, its right and bottom edges winning when it does not fit.
QPointF anchored(double angle, double radius, double center, QSizeF size);

}  // namespace velto::RadialLabels

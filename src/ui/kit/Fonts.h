#pragma once

// The system font at the sizes and weights the views state, in points (one point is one
// device-independent pixel, as everywhere in the kit):
//
//   painter.setFont(kit::systemFont(11, kit::Weight::semibold));
//   QFont digits = kit::systemFont(12, kit::Weight::medium, kit::Design::rounded);

#include <QFont>

namespace velto::kit {

enum class Weight { regular, medium, semibold, bold };
// This desktop has no rounded or monospaced variant of the system face: `rounded` keeps the
// system family, `monospaced` takes the fixed-pitch family.
enum class Design { standard, rounded, monospaced };

QFont systemFont(double points, Weight weight = Weight::regular, Design design = Design::standard);

// Pixel sizes for QFont::setPointSizeF: the kit's points are logical pixels, Qt's points are 1/72 inch
// at the 96 dpi every logical screen and image reports.
double qtPointSize(double points);

}  // namespace velto::kit

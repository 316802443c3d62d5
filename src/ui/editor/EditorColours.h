#pragma once

// The colours of the editor windows (the page organiser, the annotation editor): an ordinary
// window's, dark or light as the notch's palette is.

#include "ui/kit/NotchPalette.h"

#include <QColor>
#include <QPalette>

namespace velto::editor_colours {

// Behind the page or picture being edited.
QColor underPage(const kit::NotchPalette& palette);
// The window, its texts and buttons.
QPalette windowPalette(const kit::NotchPalette& palette, const QPalette& base);

}  // namespace velto::editor_colours

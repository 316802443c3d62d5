#pragma once

#include "ui/kit/NotchPalette.h"

#include <QImage>
#include <QWidget>

namespace velto::test {

// A board with every control of the kit in one palette, each in a labelled cell. The cells'
// controls carry object names ("keycap-empty", "icon-button", ...) so tests can find them.
QWidget* buildGallery(const kit::NotchPalette& palette);
// Renders the board at scale 1.
QImage renderGallery(QWidget* board);

}  // namespace velto::test

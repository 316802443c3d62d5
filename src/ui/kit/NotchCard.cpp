#include "ui/kit/NotchCard.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"

#include "ui/kit/Stack.h"

#include <QPainter>

#include <cmath>

namespace velto::kit {

NotchCard::NotchCard(double padding, QWidget* content, QWidget* parent) : QWidget(parent) {
    const int pad = static_cast<int>(std::lround(padding));
    kit::Stack::vertical().crossAlignment({}).padding(pad).add(content).install(this);
}

void NotchCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(rect(), kCornerRadius), paletteOf(this).surface);
}

}  // namespace velto::kit

#include "ui/kit/GlassCard.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"

#include "ui/kit/Stack.h"

#include <QPainter>

namespace velto::kit {

GlassCard::GlassCard(QWidget* content, double cornerRadius, std::optional<QPointF> glint, QWidget* parent)
    : QWidget(parent), m_radius(cornerRadius), m_glint(glint) {
    kit::Stack::vertical().crossAlignment({}).add(content).install(this);
}

QColor GlassCard::fill(const NotchPalette& palette) {
    return palette.isDark ? srgb(0.115, 0.115, 0.115) : palette.surface;
}

void GlassCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(rect(), m_radius), fill(paletteOf(this)));
}

}  // namespace velto::kit

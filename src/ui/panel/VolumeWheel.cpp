#include "ui/panel/VolumeWheel.h"

#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/panel/GlowLayer.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto {

VolumeWheel::VolumeWheel(double level, const QColor& glowColor, double ridgesPerFullRange, int visibleRidges,
                         QWidget* parent)
    : QWidget(parent), m_level(level), m_glow(glowColor), m_perRange(ridgesPerFullRange),
      m_visible(std::max(visibleRidges, 1)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void VolumeWheel::setLevel(double level) {
    if (level == m_level) return;
    m_level = level;
    update();
}

void VolumeWheel::setGlowColor(const QColor& color) {
    if (color == m_glow) return;
    m_glow = color;
    update();
}

std::vector<VolumeWheel::Ridge> VolumeWheel::ridges(double level, double W, double H, double perRange, int visible) {
    using std::numbers::pi;
    visible = std::max(visible, 1);
    const double step = pi / visible;
    const double v = level * perRange;
    const double phase = v - std::floor(v);
    std::vector<Ridge> out;
    for (int k = -1; k <= visible; ++k) {
        const double theta = step * (k + 1 - phase) - pi / 2;
        if (!(std::abs(theta) < pi / 2)) continue;
        const double s = std::sin(theta), c = std::cos(theta);
        const double x = W * (s + 1) / 2;
        const double w = std::max(6 * c, 1.0);
        const double h = H * (0.72 + 0.28 * c);
        // With no width the ratio is undefined: nothing counts as lit.
        const bool lit = W > 0 && x / W <= level;
        out.push_back({QRectF(x - w / 2, (H - h) / 2, w, h), c, lit});
    }
    return out;
}

double VolumeWheel::glowOpacity(const Ridge& ridge, double level, double width) {
    const double t = ridge.rect.center().x() / std::max(level * width, 1.0);
    return ridge.cosine * (0.15 + 0.6 * t);
}

void VolumeWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double W = width(), H = height();
    const auto all = ridges(m_level, W, H, m_perRange, m_visible);
    for (const Ridge& r : all) p.fillPath(kit::roundedRect(r.rect, r.rect.width() / 2), kit::white(r.opacity()));

    std::vector<const Ridge*> lit;
    for (const Ridge& r : all)
        if (r.lit) lit.push_back(&r);
    if (!lit.empty()) {
        QColor inner = m_glow, outer = m_glow;
        inner.setAlphaF(static_cast<float>(m_glow.alphaF() * 0.9));
        outer.setAlphaF(static_cast<float>(m_glow.alphaF() * 0.5));
        views::paintGlowing(p, QRectF(0, 0, W, H), {{inner, 5}, {outer, 14}}, [&](QPainter& g) {
            for (const Ridge* r : lit)
                g.fillPath(kit::roundedRect(r->rect, r->rect.width() / 2),
                           kit::white(std::clamp(glowOpacity(*r, m_level, W), 0.0, 1.0)));
        });
    }

    // Both ends shaded so the wheel reads round.
    QLinearGradient shade(0, 0, W, 0);
    shade.setColorAt(0, kit::black(0.55));
    shade.setColorAt(0.18, Qt::transparent);
    shade.setColorAt(0.82, Qt::transparent);
    shade.setColorAt(1, kit::black(0.55));
    p.fillRect(rect(), shade);
}

}  // namespace velto

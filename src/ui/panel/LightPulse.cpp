#include "ui/panel/LightPulse.h"

#include "ui/kit/NotchPalette.h"
#include "ui/panel/GlowLayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace velto {

namespace {
// A cubic keyframe without given velocities eases in and out between its two values.
double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
}  // namespace

double LightPulse::valueAt(double s) {
    if (s <= 0.01) return 0;
    if (s <= 0.17) return smooth((s - 0.01) / 0.16);
    if (s <= kDuration) return 1 - smooth((s - 0.17) / 0.7);
    return 0;
}

LightPulse::LightPulse(const kit::NotchShape& shape, QWidget* parent)
    : QWidget(parent), m_shape(shape), m_time(kDuration, [this] { update(litRegion()); }) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // Hidden between pulses: the outline moves and resizes it on every frame of a transition, and
    // a shown widget there, clear as it is, repaints everything under it.
    hide();
}

void LightPulse::setShape(const kit::NotchShape& shape) {
    if (shape == m_shape) return;
    const QRegion before = litRegion();
    m_shape = shape;
    if (isRunning()) update(before + litRegion());
}

void LightPulse::setTrigger(int trigger) {
    if (trigger == m_trigger) return;
    m_trigger = trigger;
    // Replayed at once, also while the last one is still fading.
    m_time.onFinished([this] { hide(); });
    m_time.setImmediately(0);
    m_time.animateTo(kDuration, kit::Animation::linear(kDuration));
    setVisible(m_time.isRunning());  // with animations off it is over at once
}

QRegion LightPulse::litRegion() const {
    const QRectF r = QRectF(QPointF(), QSizeF(size())).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (r.isEmpty()) return {};
    // The line's glow reaches kMargin from the line, which lies within the two radii of the
    // outline's frame: deeper inside, only the glow under the bottom edge's centre draws.
    const auto radii = m_shape.effectiveRadii(r);
    const double inset = kMargin + radii.top + radii.bottom + 2;
    QRegion region(rect());
    const QRect inner = r.adjusted(inset, inset, -inset, -inset).toRect().adjusted(1, 1, -1, -1);
    if (inner.isValid()) region -= inner;
    const QRectF under(r.center().x() - kGlowRadius, r.bottom() - kGlowRadius, 2 * kGlowRadius, kGlowRadius);
    return region + (under & r).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void LightPulse::paintEvent(QPaintEvent*) {
    const double v = value();
    if (v <= 0.001) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(v);
    // The glow spills past the outline into the margin around it.
    const QRectF r = QRectF(QPointF(), QSizeF(size())).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QPainterPath outline = m_shape.path(r);

    QLinearGradient ink(0, r.top(), 0, r.bottom());
    ink.setColorAt(0, kit::white(0.2));
    ink.setColorAt(1, kit::white(1));
    QPen pen(QBrush(ink), 1.5 + v, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    views::paintGlowing(p, QRectF(QPointF(), QSizeF(size())), {{kit::white(0.9), 4 + 10 * v}, {kit::white(0.5), 24 * v}},
                        [&](QPainter& g) { g.strokePath(outline, pen); });

    QRadialGradient glow(QPointF(r.center().x(), r.bottom()), kGlowRadius);
    glow.setColorAt(0, kit::white(0.28));
    glow.setColorAt(1, kit::white(0));
    p.fillPath(outline, glow);
}

namespace GulpBounce {

double valueAt(double s) {
    if (s <= 0) return 1;
    // Up to 1.035 in 0.12 s on a stiff spring, then back to rest in 0.35 s with a little bounce.
    if (s < 0.12) return 1 + 0.035 * smooth(s / 0.12);
    if (s < kDuration) {
        const kit::Spring spring{0.5, 0.7};
        const double t = s - 0.12;
        const double x = spring.state(0.035, 0, t).first;
        // Eased into rest at the end of the keyframe.
        return 1 + x * (1 - smooth(t / 0.35));
    }
    return 1;
}

}  // namespace GulpBounce

}  // namespace velto

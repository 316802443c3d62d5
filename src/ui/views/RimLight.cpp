#include "ui/views/RimLight.h"

#include "ui/kit/Clocks.h"
#include "ui/kit/Palette.h"
#include "ui/views/Glow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto {

using std::numbers::pi;

namespace RimTravel {

double eased(double phase) { return (1 - std::cos(2 * pi * phase)) / 2; }

QPointF position(double phase, QSizeF size, double topInset) {
    const double e = eased(phase);
    const double W = std::max(size.width(), 1.0), H = std::max(size.height(), 1.0);
    const double T = std::min(topInset + 24, 0.9 * H);
    const double S = std::max(H - T, 1.0);
    const double d = e * (W + 2 * S);
    if (d < S) return {0, T + d};
    if (d - S < W) return {d - S, H};
    return {W, T + S + W - (d - S)};
}

}  // namespace RimTravel

// --- MovingRim ---

MovingRim::MovingRim(const kit::NotchShape& shape, double topInset, double period, bool reduceMotion, QWidget* parent)
    : QWidget(parent), m_shape(shape), m_topInset(topInset), m_reduceMotion(reduceMotion),
      m_travel(new kit::RepeatingClock(this, period)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // With reduced motion the light rests at the bottom centre.
    if (!m_reduceMotion) m_travel->start();
}

MovingRim::~MovingRim() { delete m_travel; }

void MovingRim::setShape(const kit::NotchShape& shape) {
    if (shape == m_shape) return;
    m_shape = shape;
    update();
}

void MovingRim::setTopInset(double inset) {
    if (inset == m_topInset) return;
    m_topInset = inset;
    update();
}

double MovingRim::phase() const { return m_reduceMotion ? 0.25 : m_travel->phase(); }
bool MovingRim::isMoving() const { return m_travel->isRunning(); }

double MovingRim::fadeStart(double topInset, double height) {
    const double f = height >= 1 ? (topInset + 8) / height : topInset + 8;
    return std::min(f, 0.9);
}

void MovingRim::paintEvent(QPaintEvent*) {
    const QSizeF size = QSizeF(this->size());
    if (size.isEmpty()) return;
    const double dpr = std::max(1.0, devicePixelRatioF());
    const QSize pixels = (size * dpr).toSize();
    if (m_buffer.size() != pixels) m_buffer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_buffer.setDevicePixelRatio(dpr);
    m_buffer.fill(Qt::transparent);
    {
        QPainter b(&m_buffer);
        b.setRenderHint(QPainter::Antialiasing);
        const double r = lightRadius(size);
        const QPointF centre = RimTravel::position(phase(), size, m_topInset);
        QRadialGradient light(centre, r);
        light.setColorAt(0, kit::white(1));
        light.setColorAt(0.5, kit::white(0.55));
        light.setColorAt(1, kit::white(0));
        // Only the outline's line shows the light.
        QPen pen(QBrush(light), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        b.strokePath(m_shape.path(QRectF(QPointF(), size)), pen);
        // Never in the band of the camera housing: clear to the fade start, then fading in.
        const double f = fadeStart(m_topInset, size.height());
        QLinearGradient fade(0, 0, 0, size.height());
        fade.setColorAt(0, kit::black(0));
        fade.setColorAt(f, kit::black(0));
        fade.setColorAt(std::min(f + 0.18, 1.0), kit::black(1));
        fade.setColorAt(1, kit::black(1));
        b.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        b.fillRect(QRectF(QPointF(), size), fade);
    }
    QPainter p(this);
    p.drawImage(QPointF(), m_buffer);
}

// --- LightPulse ---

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
    : QWidget(parent), m_shape(shape), m_time(this, kDuration) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void LightPulse::setShape(const kit::NotchShape& shape) {
    if (shape == m_shape) return;
    m_shape = shape;
    update();
}

void LightPulse::setTrigger(int trigger) {
    if (trigger == m_trigger) return;
    m_trigger = trigger;
    // Replayed at once, also while the last one is still fading.
    m_time.setImmediately(0);
    m_time.animateTo(kDuration, kit::Animation::linear(kDuration));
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

    QRadialGradient glow(QPointF(r.center().x(), r.bottom()), 220);
    glow.setColorAt(0, kit::white(0.28));
    glow.setColorAt(1, kit::white(0));
    p.fillPath(outline, glow);
}

// --- GulpBounce ---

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

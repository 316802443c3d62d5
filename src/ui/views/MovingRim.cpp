#include "ui/views/MovingRim.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/TimelineClock.h"
#include "ui/views/LightPulse.h"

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


}  // namespace velto

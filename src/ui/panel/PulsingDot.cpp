#include "ui/panel/PulsingDot.h"

#include "ui/kit/RepeatingClock.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace velto {

namespace {
constexpr double kPulseHalf = 0.8;
}  // namespace

PulsingDot::PulsingDot(const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color), m_pulse(new kit::RepeatingClock(this, 2 * kPulseHalf)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pulse->start();
}

PulsingDot::~PulsingDot() { delete m_pulse; }

void PulsingDot::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;  // the pulse goes on where it was
    update();
}

bool PulsingDot::isPulsing() const { return m_pulse->isRunning(); }

double PulsingDot::opacityAt(double phase) {
    // Out to 0.35 in the first half, back to 1 in the second (auto-reversing).
    const double half = phase < 0.5 ? phase * 2 : 2 - phase * 2;
    const double eased = (1 - std::cos(std::numbers::pi * std::clamp(half, 0.0, 1.0))) / 2;
    return 1 - 0.65 * eased;
}

void PulsingDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = m_color;
    c.setAlphaF(static_cast<float>(m_color.alphaF() * opacityAt(m_pulse->phase())));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double side = std::min(width(), height());
    p.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
}

}  // namespace velto

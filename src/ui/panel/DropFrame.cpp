#include "ui/panel/DropFrame.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/panel/DropletView.h"
#include "ui/panel/GlowLayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto {

using std::numbers::pi;

DropFrame::Timing DropFrame::timing(double p) {
    Timing t{};
    t.appear = std::clamp(p / 0.22, 0.0, 1.0);
    const double m = (p - 0.14) / 0.64;
    if (m < 0) t.travel = 0;
    else if (m >= 1) t.travel = 1;
    else t.travel = m < 0.5 ? 4 * m * m * m : 1 - std::pow(2 - 2 * m, 3) / 2;
    t.splash = std::clamp((p - 0.72) / 0.28, 0.0, 1.0);
    t.wobble = 0.12 * std::sin(t.appear * pi / 2);
    t.shrink = 1 - 0.82 * t.travel;
    t.fade = t.travel < 0.92 ? 1.0 : std::max(0.0, 1 - (t.travel - 0.92) / 0.08);
    return t;
}

QPointF DropFrame::control(QPointF s, QPointF t) {
    return {s.x() + 0.2 * (t.x() - s.x()), std::min(t.y() + 40, s.y()) - 30};
}

QPointF DropFrame::curve(QPointF s, QPointF t, double u) {
    const QPointF c = control(s, t);
    return (1 - u) * (1 - u) * s + 2 * u * (1 - u) * c + u * u * t;
}

DropFrame::DropFrame(double progress, const QImage& image, QPointF start, QPointF target, double seamWidth)
    : m_progress(progress), m_image(image), m_start(start), m_target(target), m_seam(seamWidth),
      m_timing(timing(progress)) {}

bool DropFrame::hasTrail() const { return m_timing.travel > 0.02 && m_timing.travel < 0.99; }

QPointF DropFrame::picturePosition() const { return curve(m_start, m_target, m_timing.travel); }

void DropFrame::paint(QPainter& p) const {
    const Timing& tm = m_timing;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF P = picturePosition();

    if (hasTrail()) {
        const QPointF Q = curve(m_start, m_target, std::max(tm.travel - 0.22, 0.0));
        const QPointF v = P - Q;
        const double D = std::max(std::hypot(v.x(), v.y()), 1.0);
        const double h = std::max((1 + tm.wobble) * tm.shrink * 22, 3.0);
        p.save();
        p.translate((P + Q) / 2);
        p.rotate(std::atan2(v.y(), v.x()) * 180 / pi);
        const QRectF trail(-D / 2, -h / 2, D, h);
        QLinearGradient streak(trail.left(), 0, trail.right(), 0);
        streak.setColorAt(0, kit::white(0));
        streak.setColorAt(1, kit::white(0.85));
        // The streak only as its blur: a soft comet tail.
        views::paintGlowing(p, trail.adjusted(-2, -2, 2, 2), {{kit::white(1), 5}},
                            [&](QPainter& g) { g.fillPath(kit::capsule(trail), streak); }, false);
        p.restore();
    }

    {
        p.save();
        p.translate(P);
        p.rotate(-8 * std::sin(tm.travel * pi));
        p.scale(pictureScale(), pictureScale());
        p.setOpacity(p.opacity() * tm.fade);
        const QRectF box(-32, -32, 64, 64);
        const std::vector<views::GlowLayer> glows{
            {kit::black(0.25), 6, QPointF(0, 3)}, {kit::white(0.85 * tm.appear), 8}, {kit::white(0.45 * tm.appear), 22}};
        views::paintGlowing(p, box.adjusted(-1, -1, 1, 1), glows, [&](QPainter& g) {
            if (m_image.isNull()) {
                g.fillPath(kit::roundedRect(box, 12), kit::white(0.85));
                return;
            }
            QSizeF fit = QSizeF(m_image.size()) / m_image.devicePixelRatio();
            fit.scale(64, 64, Qt::KeepAspectRatio);
            g.drawImage(QRectF(QPointF(-fit.width() / 2, -fit.height() / 2), fit), m_image);
        });
        p.restore();
    }

    if (hasSplash()) {
        const double s = tm.splash;
        const double g = std::sin(std::min(1.6 * s, 1.0) * pi / 2);
        const double h = 1 - std::max((s - 0.35) / 0.65, 0.0);
        const double seamW = std::max(g * m_seam * 0.85, 2.0);
        const QRectF seam(m_target.x() - seamW / 2, m_target.y() - 6 - 1.5, seamW, 3);
        QLinearGradient line(seam.left(), 0, seam.right(), 0);
        line.setColorAt(0, kit::white(0));
        line.setColorAt(0.5, kit::white(1));
        line.setColorAt(1, kit::white(0));
        p.save();
        p.setOpacity(p.opacity() * h);
        views::paintGlowing(p, seam.adjusted(-1, -1, 1, 1), {{kit::white(1), 6}, {kit::white(0.7), 16}},
                            [&](QPainter& gp) { gp.fillPath(kit::capsule(seam), line); });
        p.restore();

        const QRectF halo(m_target.x() - g * 130, m_target.y() - 10 - g * 30, g * 260, g * 60);
        if (!halo.isEmpty()) {
            QRadialGradient light(halo.center(), 120);
            light.setColorAt(0, kit::white(0.55 * h));
            light.setColorAt(1, kit::white(0));
            p.setPen(Qt::NoPen);
            p.setBrush(light);
            p.drawEllipse(halo);
        }
    }
    p.restore();
}

// --- DropletView ---

// --- DropTargetContent ---

}  // namespace velto

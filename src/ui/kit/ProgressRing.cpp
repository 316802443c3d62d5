#include "ui/kit/ProgressRing.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/FileIconView.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/TimelineClock.h"

#include <QPainter>

#include <cmath>

namespace velto::kit {

ProgressRing::ProgressRing(std::optional<double> progress, double lineWidth, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_lineWidth(lineWidth), m_tint(tint),
      m_fraction(this, progress ? shownFraction(*progress) : 0.0), m_spin(new kit::RepeatingClock(this, kTurnSeconds)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setProgress(progress);
}

ProgressRing::~ProgressRing() { delete m_spin; }

double ProgressRing::shownFraction(double progress) {
    if (std::isnan(progress)) return 0.02;
    return std::max(std::min(progress, 1.0), 0.02);
}

void ProgressRing::setProgress(std::optional<double> progress, bool animated) {
    const bool changed = progress.has_value() != m_progress.has_value() ||
                         (progress && m_progress && !(*progress == *m_progress));
    m_progress = progress;
    if (progress) {
        // Only a turning arc needs frames; a determinate ring repaints on changes alone.
        m_spin->stop();
        if (changed && animated) m_fraction.animateTo(shownFraction(*progress), kit::Animation::easeOut(0.25));
        else if (changed) m_fraction.setImmediately(shownFraction(*progress));
    } else {
        m_spin->start();
    }
    update();
    contentChanged(this);
}

void ProgressRing::setTint(const QColor& tint) {
    m_tint = tint;
    update();
    contentChanged(this);
}

bool ProgressRing::isSpinning() const { return m_spin->isRunning(); }

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // Inset by half a line so the whole stroke stays inside the square the caller gave.
    const double inset = m_lineWidth / 2;
    const QRectF circle(QPointF((width() - side) / 2 + inset, (height() - side) / 2 + inset),
                        QSizeF(side - 2 * inset, side - 2 * inset));
    QColor track = m_tint;
    track.setAlphaF(static_cast<float>(m_tint.alphaF() * 0.22));
    p.setPen(QPen(track, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(circle);

    p.setPen(QPen(m_tint, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
    if (m_progress) {
        const double f = m_fraction.value();
        if (f >= 1.0) p.drawEllipse(circle);
        else p.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(f * 360 * 16)));
    } else {
        // Starts at three o'clock and turns clockwise.
        const double turned = 360.0 * m_spin->phase();
        p.drawArc(circle, -static_cast<int>(std::lround(turned * 16)),
                  -static_cast<int>(std::lround(kIndeterminateArc * 360 * 16)));
    }
}

}  // namespace velto::kit

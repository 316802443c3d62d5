#include "ui/panel/DropletView.h"

#include "ui/panel/DropFrame.h"

#include <QPainter>

namespace velto {

DropletView::DropletView(const QImage& image, QPointF start, std::function<QPointF()> target,
                         std::function<double()> seamWidth, QWidget* parent)
    : QWidget(parent), m_image(image), m_start(start), m_target(std::move(target)), m_seam(std::move(seamWidth)),
      m_progress(this, 0.0) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // One cubic keyframe with no velocities given: eased in and out (this curve is exactly 3t² − 2t³).
    m_progress.animateTo(1.0, kit::Animation::curve(kit::TimingCurve{1.0 / 3, 0, 2.0 / 3, 1}, kDuration));
}

void DropletView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void DropletView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DropFrame(m_progress.value(), m_image, m_start, m_target ? m_target() : QPointF(width() / 2.0, 0),
              m_seam ? m_seam() : 0)
        .paint(p);
}

}  // namespace velto

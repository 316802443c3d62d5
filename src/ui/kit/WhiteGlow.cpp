#include "ui/kit/WhiteGlow.h"

#include "system/images/Blur.h"

#include <QPainter>

namespace velto::kit {

WhiteGlow::WhiteGlow(double intensity, const QColor& color, QObject* parent)
    : QGraphicsEffect(parent), m_intensity(intensity), m_color(color) {}

std::array<WhiteGlow::Layer, 3> WhiteGlow::layers(double intensity) {
    return {{{0.9 * intensity, 3}, {0.45 * intensity, 10}, {0.18 * intensity, 30}}};
}

QRectF WhiteGlow::boundingRectFor(const QRectF& rect) const {
    // A shadow of radius r spreads about 1.5 r (its deviation is r / 2, drawn out to 3 deviations).
    const double m = 45;
    return rect.adjusted(-m, -m, m, m);
}

void WhiteGlow::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull() || m_intensity <= 0) {
        drawSource(painter);
        return;
    }
    const double dpr = source.devicePixelRatio();
    QImage mask = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The colour where the source has ink, keeping its coverage.
        QPainter mp(&mask);
        mp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        mp.fillRect(mask.rect(), m_color);
    }
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    const auto all = layers(m_intensity);
    // Outermost first, so the tight inner layer sits on top.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->opacity <= 0) continue;
        const double sigma = it->radius / 2 * dpr;
        const QImage blurred = images::gaussianBlur(mask, sigma);
        const int pad = images::blurPadding(sigma);
        painter->setOpacity(std::min(1.0, it->opacity));
        QImage raw = blurred;
        raw.setDevicePixelRatio(1);
        painter->drawImage(offset - QPoint(pad, pad), raw);
    }
    painter->setOpacity(1);
    QPixmap raw = source;
    raw.setDevicePixelRatio(1);
    painter->drawPixmap(offset, raw);
    painter->setWorldTransform(restore);
}

}  // namespace velto::kit

#include "ui/panel/GlowLayer.h"

#include "system/images/Blur.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace velto::views {

void paintGlowing(QPainter& painter, const QImage& ink, QPointF at, const std::vector<GlowLayer>& glows,
                  bool drawInk) {
    if (ink.isNull()) return;
    const double dpr = ink.devicePixelRatio();
    for (auto it = glows.rbegin(); it != glows.rend(); ++it) {
        if (it->color.alpha() == 0 || it->radius < 0) continue;
        QImage tinted = ink.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        tinted.setDevicePixelRatio(1);
        {
            QPainter tp(&tinted);
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor solid = it->color;
            solid.setAlpha(255);
            tp.fillRect(tinted.rect(), solid);
        }
        const double sigma = it->radius / 2 * dpr;
        const QImage blurred = sigma >= 0.25 ? images::gaussianBlur(tinted, sigma) : tinted;
        const double pad = (sigma >= 0.25 ? images::blurPadding(sigma) : 0) / dpr;
        QImage placed = blurred;
        placed.setDevicePixelRatio(dpr);
        const double old = painter.opacity();
        painter.setOpacity(old * it->color.alphaF());
        painter.drawImage(at - QPointF(pad, pad) + it->offset, placed);
        painter.setOpacity(old);
    }
    if (drawInk) painter.drawImage(at, ink);
}

void paintGlowing(QPainter& painter, const QRectF& bounds, const std::vector<GlowLayer>& glows,
                  const std::function<void(QPainter&)>& draw, bool drawInk) {
    if (bounds.isEmpty()) return;
    const QPaintDevice* device = painter.device();
    const double dpr = device ? std::max(1.0, device->devicePixelRatioF()) : 1.0;
    const QRect outer = bounds.toAlignedRect();
    QImage ink(outer.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    ink.setDevicePixelRatio(dpr);
    ink.fill(Qt::transparent);
    {
        QPainter ip(&ink);
        ip.setRenderHints(painter.renderHints());
        ip.translate(-outer.topLeft());
        draw(ip);
    }
    paintGlowing(painter, ink, outer.topLeft(), glows, drawInk);
}

}  // namespace velto::views

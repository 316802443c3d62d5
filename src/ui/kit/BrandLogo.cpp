#include "ui/kit/BrandLogo.h"


#include "ui/kit/Brand.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace velto::kit {

BrandLogo::BrandLogo(double height, QWidget* parent) : BrandLogo(height, Brand::logo(), parent) {}

BrandLogo::BrandLogo(double height, QSvgRenderer* logo, QWidget* parent)
    : QWidget(parent), m_height(height), m_logo(logo) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(Brand::displayName());
}

double BrandLogo::aspectRatio(QSizeF logoSize) { return logoSize.width() / std::max(logoSize.height(), 1.0); }

QSize BrandLogo::sizeHint() const {
    if (m_logo) {
        const double w = m_height * aspectRatio(m_logo->defaultSize());
        return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(m_height))};
    }
    const QFontMetricsF fm(kit::systemFont(0.9 * m_height, kit::Weight::bold));
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(Brand::displayName()))),
            static_cast<int>(std::ceil(fm.height()))};
}

void BrandLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = m_ink.isValid() ? m_ink : paletteOf(this).primary;
    if (!m_logo) {
        p.setFont(kit::systemFont(0.9 * m_height, kit::Weight::bold));
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, Brand::displayName());
        return;
    }
    // Drawn as a template: the artwork's coverage in the foreground colour.
    const double w = m_height * aspectRatio(m_logo->defaultSize());
    const QRectF target((width() - w) / 2, (height() - m_height) / 2, w, m_height);
    const double dpr = devicePixelRatioF();
    QImage layer(static_cast<int>(std::ceil(w * dpr)), static_cast<int>(std::ceil(m_height * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        m_logo->render(&lp, QRectF(0, 0, w, m_height));
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        lp.fillRect(QRectF(0, 0, w, m_height), ink);
    }
    p.drawImage(target.topLeft(), layer);
}

void BrandLogo::setInk(const QColor& ink) {
    m_ink = ink;
    update();
    contentChanged(this);
}

}  // namespace velto::kit

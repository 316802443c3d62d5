#include "ui/kit/Brand.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Palette.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

// Resources of a static library must be registered by hand.
static void initBrandResources() { Q_INIT_RESOURCE(brand); }

namespace velto::kit {

QString Brand::displayName() { return QStringLiteral("Velto Deck"); }

QSvgRenderer* Brand::logo() {
    static const std::unique_ptr<QSvgRenderer> renderer = []() -> std::unique_ptr<QSvgRenderer> {
        initBrandResources();
        const QString path = QStringLiteral(":/Logo.svg");
        if (!QFile::exists(path)) return nullptr;
        auto r = std::make_unique<QSvgRenderer>(path);
        return r->isValid() ? std::move(r) : nullptr;
    }();
    return renderer.get();
}

double Brand::notchBodyHeight(double width) { return std::round(width * 145.45 / 418.52); }

QSizeF Brand::notchSymbolSize(double width) { return {width, std::max(notchBodyHeight(width) + 4, 12.0)}; }

double Brand::notchCornerRadius(double width) { return width * 64.98 / 418.52; }

QPainterPath Brand::notchSymbolPath(const QRectF& d, double width) {
    const double h = notchBodyHeight(width);
    const double c = notchCornerRadius(width);
    const QRectF b(d.left(), d.top() + 2, d.width(), h);
    QPainterPath path;
    path.moveTo(b.topLeft());
    path.lineTo(b.topRight());
    path.lineTo(b.right(), b.bottom() - c);
    path.arcTo(QRectF(b.right() - 2 * c, b.bottom() - 2 * c, 2 * c, 2 * c), 0, -90);
    path.lineTo(b.left() + c, b.bottom());
    path.arcTo(QRectF(b.left(), b.bottom() - 2 * c, 2 * c, 2 * c), 270, -90);
    path.closeSubpath();
    return path;
}

QImage Brand::notchSymbol(double width, double devicePixelRatio) {
    const QSizeF size = notchSymbolSize(width);
    QImage img(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
               static_cast<int>(std::ceil(size.height() * devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(devicePixelRatio);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(notchSymbolPath(QRectF(QPointF(0, 0), size), width), Qt::black);
    p.end();
    img.setText(QStringLiteral("Description"), displayName());
    return img;
}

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
    const QColor ink = paletteOf(this).primary;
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

}  // namespace velto::kit

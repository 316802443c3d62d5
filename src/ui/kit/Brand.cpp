#include "ui/kit/Brand.h"

#include "ui/kit/NotchPalette.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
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

QIcon Brand::appIcon() {
    static const QIcon icon = [] {
        initBrandResources();
        // Drawn here, not left to an icon engine plugin that a minimal install may lack.
        QSvgRenderer svg(QStringLiteral(":/AppIcon.svg"));
        QIcon out;
        if (!svg.isValid()) return out;
        for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(0, 0, side, side));
            p.end();
            out.addPixmap(QPixmap::fromImage(image));
        }
        return out;
    }();
    return icon;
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

}  // namespace velto::kit

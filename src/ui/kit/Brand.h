#pragma once

// The product's marks: its name, its logo and the notch glyph of the status item.
//
//   QImage glyph = Brand::notchSymbol(18, devicePixelRatio);   // 18 × 12 points, black on clear
//   QIcon icon(QPixmap::fromImage(glyph)); icon.setIsMask(true);

#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <QString>

class QSvgRenderer;
class QPainterPath;

namespace velto::kit {

class Brand {
public:
    Brand() = delete;

    static QString displayName();
    // The logo resource, loaded once; null when it is missing or unreadable.
    static QSvgRenderer* logo();
    // The application's icon, drawn at the sizes window managers and panels ask for; every window
    // carries it (QApplication::setWindowIcon at start-up).
    static QIcon appIcon();

    // The notch glyph for a width in points: body height round(w × 145.45 / 418.52), image height
    // max(body + 4, 12), lower corners of radius w × 64.98 / 418.52.
    static double notchBodyHeight(double width);
    static QSizeF notchSymbolSize(double width);
    static double notchCornerRadius(double width);
    // The glyph's outline inside `image` (top-left origin): the body's top edge 2 points below the
    // image's top, its bottom corners rounded.
    static QPainterPath notchSymbolPath(const QRectF& image, double width);
    // The glyph filled with opaque black on a transparent image, to be used as a mask (template).
    static QImage notchSymbol(double width, double devicePixelRatio = 1.0);
};

}  // namespace velto::kit

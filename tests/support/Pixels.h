#pragma once

// Drawing a widget off screen and reading its pixels.

#include <QColor>
#include <QImage>
#include <QLayout>
#include <QWidget>

#include <cmath>

namespace velto::test {

// Lays the widget out (at `size`, else at its preferred size) and renders it at scale 1 over
// `background`.
inline QImage render(QWidget* w, QSize size = {}, QColor background = Qt::transparent) {
    w->ensurePolished();
    if (w->layout()) w->layout()->activate();
    w->resize(size.isValid() ? size : w->sizeHint());
    if (w->layout()) w->layout()->activate();
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Whether two colours match within `tolerance` per 8-bit channel (antialiasing, rounding).
inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// A translucent colour composed over an opaque background, as a pixel would show it.
inline QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())), 1.0f);
}

// A pixel un-premultiplied, as a QColor.
inline QColor pixel(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

}  // namespace velto::test

#pragma once

// Drawing a widget off screen and reading its pixels.

#include <QColor>
#include <QHash>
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

// The ground behind `widget`'s text as `top` draws it: the colour most pixels of the widget's
// middle rows show (a button's face shades from top to bottom; around it lies the window).
inline QColor groundBehind(QWidget* top, QWidget* widget) {
    const QRect area(widget->mapTo(top, QPoint(0, widget->height() / 2 - 1)), QSize(widget->width(), 3));
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    top->render(&picture, QPoint(), QRegion(area));
    QHash<QRgb, int> counts;
    QRgb most = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (++counts[pixel] > counts.value(most)) most = pixel;
        }
    return QColor::fromRgba(most);
}

// A pixel un-premultiplied, as a QColor.
inline QColor pixel(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

}  // namespace velto::test

// A picture cut to a round mask matches, pixel for pixel, the raster engine's destination-in.

#include "ui/radial/DiscCut.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QImage image(QSize size) {
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    return out;
}

// A soft glow with a hard-edged patch over it: every alpha, and opaque pixels.
QImage picture(QSize size) {
    QImage out = image(size);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(size.width() * 0.4, size.height() * 0.6), size.width() * 0.7);
    glow.setColorAt(0, QColor(255, 240, 200, 230));
    glow.setColorAt(0.5, QColor(90, 120, 255, 120));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(out.rect(), glow);
    p.fillRect(QRect(size.width() / 3, 4, size.width() / 4, size.height() / 2), QColor(30, 200, 80));
    return out;
}

// What the dial cuts its light with: a smoothed disc; `hole` leaves a smoothed ring.
QImage mask(int side, bool hole) {
    QImage out = image(QSize(side, side));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(QRectF(1, 1, side - 2.5, side - 2.5));
    if (hole) path.addEllipse(QRectF(side * 0.3, side * 0.3, side * 0.4, side * 0.4));
    p.fillPath(path, Qt::white);
    return out;
}

}  // namespace

TEST(DiscCut, MatchesTheRasterEnginesDestinationIn) {
    struct Case {
        const char* name;
        bool hole;
        QPoint at;      // the mask's top left in the picture
        QRect within;   // in the picture
    };
    const Case cases[] = {
        {"the disc's edge crosses the picture's lower right", false, {40, 30}, {0, 0, 140, 120}},
        {"the disc reaches past the top left", false, {-90, -70}, {0, 0, 140, 120}},
        {"only part of the picture is asked for", false, {-20, 10}, {15, 20, 90, 70}},
        {"a ring: rows covered in two stretches", true, {-30, -40}, {0, 0, 140, 120}},
    };
    const QImage light = picture(QSize(140, 120));
    for (const Case& c : cases) {
        const QImage disc = mask(200, c.hole);
        QImage expected = image(light.size());
        {
            QPainter q(&expected);
            q.setClipRect(c.within & QRect(c.at, disc.size()));
            q.setCompositionMode(QPainter::CompositionMode_Source);
            q.drawImage(QPoint(), light);
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            q.drawImage(c.at, disc);
        }
        // Whatever the picture held before is written over.
        QImage out = image(light.size());
        out.fill(QColor(255, 0, 0));
        DiscCut(disc).cut(out, light, c.at, c.within);
        int differing = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) differing += out.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.name;
        // Not a cut of nothing: some of the light is kept, some cut away.
        EXPECT_NE(out, image(light.size())) << c.name;
    }
}

#pragma once

// Pictures with a known text, for the text-recognition tests.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace velto::test {

// A banner: `text` in 60 points of `ink`, centred on a gradient from `from` (top left) to `to`
// (bottom right), at Qt's default 96 dpi.
inline QImage textBanner(const QString& text, QColor from, QColor to, QColor ink) {
    QImage image(900, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, image.width(), image.height());
    ground.setColorAt(0, from);
    ground.setColorAt(1, to);
    painter.fillRect(image.rect(), ground);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(60);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

// The blue gradient a light title often stands on: navy to sky blue.
inline const QColor navy{0x1e, 0x3a, 0x8a};
inline const QColor skyBlue{0x93, 0xc5, 0xfd};

}  // namespace velto::test

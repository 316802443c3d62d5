#pragma once

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace velto::test {

// A ground whose every pixel differs from its neighbours', so that what a layer over it keeps of
// it shows; copied from an image, so that any part of it painted alone is the same to the last bit.
class PatternGround : public QWidget {
public:
    explicit PatternGround(QSize size, QWidget* parent) : QWidget(parent), m_picture(size, QImage::Format_RGB32) {
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) m_picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
        resize(size);
    }
    int paints = 0;
    // Turns a part of the picture to its negative and repaints it.
    void invert(const QRect& part) {
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) m_picture.setPixel(x, y, ~m_picture.pixel(x, y) | 0xff000000);
        update(part);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        QPainter p(this);
        for (const QRect& r : e->region()) p.drawImage(r.topLeft(), m_picture, r);
    }

private:
    QImage m_picture;
};

}  // namespace velto::test

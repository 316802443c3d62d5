#pragma once

//   auto* art = new Artwork(media.artwork(), 30);         // a note on the surface without one

#include <QImage>
#include <QPointer>
#include <QWidget>

class QGraphicsDropShadowEffect;

namespace velto {

// The album artwork as a rounded square of a fixed side (corner radius side × 0.14), filled
// and cropped; without a picture, the note symbol at side × 0.32 in the tertiary colour on the
// surface colour. With a picture it casts a black shadow (0.3, radius 8, 4 points down) that
// spills outside the square.
class Artwork : public QWidget {
    Q_OBJECT
public:
    Artwork(const QImage& image, double side, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    double side() const { return m_side; }
    bool castsShadow() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refreshShadow();

    QImage m_image;
    double m_side;
    QPointer<QGraphicsDropShadowEffect> m_shadow;
};

}  // namespace velto

#pragma once

//   view->setGraphicsEffect(new kit::WhiteGlow(1.0, Qt::white));

#include "ui/kit/NotchPalette.h"

#include <QGraphicsEffect>

#include <array>

namespace velto::kit {

// A soft three-layer glow around a widget's drawing in one colour.
class WhiteGlow : public QGraphicsEffect {
    Q_OBJECT
public:
    struct Layer {
        double opacity;  // multiplies the colour's own opacity
        double radius;
    };
    WhiteGlow(double intensity, const QColor& color, QObject* parent = nullptr);
    static std::array<Layer, 3> layers(double intensity);

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    double m_intensity;
    QColor m_color;
};

}  // namespace velto::kit

#pragma once

// The soft light that glides along the sides and bottom of the open notch. It covers the
// outline's frame and takes no clicks.
//
//   auto* rim = new MovingRim(kit::NotchShape{12, 28}, notchHeight, 16, reduceMotion, body);

#include "ui/kit/NotchShape.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

namespace velto {

namespace kit {
class RepeatingClock;
}

// Where the rim light's centre is for a phase of its journey.
namespace RimTravel {
// Eased progress: 0 at phase 0, 1 at 0.5, 0 again at 1.
double eased(double phase);
QPointF position(double phase, QSizeF size, double topInset);
}  // namespace RimTravel

class MovingRim : public QWidget {
    Q_OBJECT
public:
    MovingRim(const kit::NotchShape& shape, double topInset, double period, bool reduceMotion, QWidget* parent = nullptr);
    ~MovingRim() override;

    void setShape(const kit::NotchShape& shape);
    void setTopInset(double inset);
    double phase() const;
    bool isMoving() const;

    // Where the light starts to show, as a fraction of the height (capped at 0.9).
    static double fadeStart(double topInset, double height);
    static double lightRadius(QSizeF size) { return 0.42 * std::max(size.width(), size.height()); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    kit::NotchShape m_shape;
    double m_topInset;
    bool m_reduceMotion;
    kit::RepeatingClock* m_travel;
    QImage m_buffer;
};

}  // namespace velto

#pragma once

// The flash of the whole notch outline when an item is swallowed, over the outline's frame grown
// by kMargin; it takes no clicks.
//
//   auto* pulse = new LightPulse(kit::NotchShape{12, 28}, body);
//   pulse->setTrigger(model->gulpSerial());     // each change replays it

#include "ui/kit/Animation.h"
#include "ui/kit/NotchShape.h"

#include <QRegion>
#include <QWidget>

namespace velto {

class LightPulse : public QWidget {
    Q_OBJECT
public:
    explicit LightPulse(const kit::NotchShape& shape, QWidget* parent = nullptr);

    void setShape(const kit::NotchShape& shape);
    // A different value replays the pulse from the start.
    void setTrigger(int trigger);
    int trigger() const { return m_trigger; }
    double value() const { return valueAt(m_time.value()); }
    bool isRunning() const { return m_time.isRunning(); }

    // The pulse over its 0.87 s: 0, up to 1 by 0.17 s, back to 0 by 0.87 s.
    static double valueAt(double seconds);
    static constexpr double kDuration = 0.87;
    // The pulse widget is larger than the outline by this much on every side, for its glow.
    static constexpr int kMargin = 40;
    // Where a frame can draw (what each frame repaints): the outline's line with its glow, and
    // the glow under the bottom edge's centre.
    QRegion litRegion() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static constexpr double kGlowRadius = 220;  // of the light under the bottom edge

    kit::NotchShape m_shape;
    int m_trigger = 0;
    kit::Animated<double> m_time;
};

// The bounce of the notch when an item is swallowed: the vertical scale v over time (1 at rest);
// horizontally the notch stretches by 1 + (v − 1) × 0.6.
namespace GulpBounce {
double valueAt(double seconds);
inline constexpr double kDuration = 0.47;
}  // namespace GulpBounce

}  // namespace velto

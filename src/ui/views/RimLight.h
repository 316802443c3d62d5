#pragma once

// Effects drawn over the notch outline: the soft light that glides along the sides and bottom of
// the open notch, and the flash of the whole outline when an item is swallowed.
//
//   auto* rim = new MovingRim(kit::NotchShape{12, 28}, notchHeight, 16, reduceMotion, body);
//   auto* pulse = new LightPulse(kit::NotchShape{12, 28}, body);
//   pulse->setTrigger(model->gulpSerial());     // each change replays it
//
// The rim covers the outline's frame; the pulse that frame grown by LightPulse::kMargin. Neither
// takes clicks.

#include "ui/kit/Motion.h"
#include "ui/kit/NotchShape.h"

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <QWidget>

#include <vector>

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

    // Where the light can ever show: the outline's line below the fade start, as small
    // rectangles. A frame repaints only the part of it within the light's reach.
    QRegion band() const;
    // The part of the band the light covers with its centre at `centre`.
    QRegion reach(QPointF centre) const;
    // The light's centre now.
    QPointF lightCentre() const;

    // Where the light starts to show, as a fraction of the height (capped at 0.9).
    static double fadeStart(double topInset, double height);
    static double lightRadius(QSizeF size) { return 0.42 * std::max(size.width(), size.height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // A piece of the outline's line: where it lies and how much of each pixel it covers (the
    // line's coverage times the fade, in device pixels), and the frame drawn from it.
    struct Piece {
        QRect rect;
        QImage coverage;
        QImage lit;
        bool shown = false;  // whether some of the light may show on it now
    };
    void advance();
    void ensurePieces() const;
    void invalidatePieces();

    kit::NotchShape m_shape;
    double m_topInset;
    bool m_reduceMotion;
    kit::RepeatingClock* m_travel;
    // Built once per size, shape and inset; the light only masks them.
    mutable std::vector<Piece> m_pieces;
    mutable QRegion m_band;
    mutable bool m_piecesValid = false;
};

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

protected:
    void paintEvent(QPaintEvent*) override;

private:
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

#pragma once

// A circular progress indicator.
//
//   auto* ring = new ProgressRing(0.4, 2, tint);     // determinate: an arc from twelve o'clock
//   ring->setProgress(std::nullopt);                 // indeterminate: a 0.3 arc turning every 0.9 s
//   kit::frame(ring, 16, 16);                        // the caller gives it a square

#include "ui/kit/Animation.h"

#include <QWidget>

#include <optional>

namespace velto::kit {

class RepeatingClock;

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    ProgressRing(std::optional<double> progress, double lineWidth, const QColor& tint, QWidget* parent = nullptr);
    ~ProgressRing() override;

    // A change of a determinate ring eases to its new length; a clock's steady tick (a countdown's
    // second) passes `animated` false and lands at once, so that no frames run between ticks.
    void setProgress(std::optional<double> progress, bool animated = true);
    std::optional<double> progress() const { return m_progress; }
    void setTint(const QColor& tint);
    QColor tint() const { return m_tint; }
    // The arc's current length as a fraction of the circle (animating towards shownFraction).
    double drawnFraction() const { return m_fraction.value(); }
    bool isSpinning() const;

    // The fraction drawn for a progress: at most 1, at least 0.02 (also for NaN).
    static double shownFraction(double progress);
    static constexpr double kIndeterminateArc = 0.3;
    static constexpr double kTurnSeconds = 0.9;

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<double> m_progress;
    double m_lineWidth;
    QColor m_tint;
    kit::Animated<double> m_fraction;
    kit::RepeatingClock* m_spin;
};

}  // namespace velto::kit

#pragma once

//   auto* bars = new EqualizerBars(media.isPlaying(), kit::srgb(0.55, 0.85, 0.6));
//   bars->setPlaying(false);                              // settle at a quarter height

#include "ui/kit/Animation.h"
#include "ui/kit/Ink.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <optional>

namespace velto {

// Four thin bars, 16 × 13 points, that bounce while music plays and rest at a quarter of their
// height when it does not. They move on the kit's animation driver only while playing and shown.
// Their colour is fixed or a palette role, read when they are drawn.
class EqualizerBars : public QWidget {
    Q_OBJECT
public:
    EqualizerBars(bool isPlaying, const kit::Ink& color, QWidget* parent = nullptr);
    ~EqualizerBars() override;

    // A change of state only; the same state again leaves the bars in their step.
    void setPlaying(bool playing);
    void setColor(const kit::Ink& color);
    bool isPlaying() const { return m_playing; }
    QColor color() const { return m_color.resolve(this); }
    // Whether the driver ticks for these bars now.
    bool isMoving() const { return m_tick != 0; }
    // While held (by any holder), every bar stays where it is: a window over most of the screen,
    // moving on its own, then pays for no repaint of the notch beneath it. Holds nest.
    static void holdStill(bool hold);

    // Each bar's vertical scale now (1 = 12 points).
    std::array<double, 4> scales() const;
    // A bar's scale `seconds` into its loop: its keyframes through a smooth closed curve.
    static double playingScale(int bar, double seconds);
    static constexpr double kRestingScale = 0.25;
    static constexpr double kSettleSeconds = 0.25;

    QSize sizeHint() const override { return {16, 13}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void sync();
    std::array<double, 4> scalesAt(double now) const;

    bool m_playing;
    kit::Ink m_color;
    double m_origin = 0;                 // the loop's start on the driver's clock
    std::optional<double> m_settleStart;  // a stop's move to the resting height
    std::array<double, 4> m_settleFrom{};
    quint64 m_tick = 0;
    kit::AnimationDriver* m_driver = nullptr;
};

}  // namespace velto

#pragma once

// Clocks for views that move without a change of state. Both run only while their widget is
// visible and stop by themselves when it is hidden, so nothing ticks for what nobody sees.
//
// A repeat-forever phase (a turning arc, a pulsing dot), read while painting:
//   kit::RepeatingClock spin{this, 0.9};          // member; spin.start() once
//   painter.rotate(360 * spin.phase());           // 0...1, advancing evenly, one turn per 0.9 s
//   kit::RepeatingClock glide{this, 16, [this] { update(litRegion()); }};   // repaints a part
//
// A periodic timeline (a running time that shows whole seconds):
//   kit::TimelineClock seconds{this, 1.0};        // repaints on each whole second
//   kit::TimelineClock seconds{this, 1.0, [this] { refreshText(); }};

#include <QObject>

#include <functional>

class QWidget;

namespace velto {
class Clock;
}

namespace velto::kit {

class AnimationDriver;

class RepeatingClock : public QObject {
    Q_OBJECT
public:
    // Calls `onFrame` on every frame while it runs (default: repaint the whole owner).
    RepeatingClock(QWidget* owner, double period, std::function<void()> onFrame = {});
    ~RepeatingClock() override;

    // Starts the phase at 0 now; it then runs whenever the owner is visible.
    void start();
    void stop();
    bool isStarted() const { return m_started; }
    // True while the driver ticks for this clock.
    bool isRunning() const { return m_id != 0; }
    double phase() const;
    double period() const { return m_period; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    QWidget* m_owner;
    double m_period;
    std::function<void()> m_onFrame;
    double m_origin = 0;
    bool m_started = false;
    quint64 m_id = 0;
    AnimationDriver* m_driver = nullptr;  // the one it is registered with
};

class TimelineClock : public QObject {
    Q_OBJECT
public:
    // Fires `onTick` (default: repaint the owner) at every multiple of `period` seconds of the
    // clock's wall time while the owner is visible; uses the system clock when none is given.
    TimelineClock(QWidget* owner, double period, std::function<void()> onTick = {}, Clock* clock = nullptr);
    ~TimelineClock() override;

    bool isRunning() const { return m_timer != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm();
    void disarm();

    QWidget* m_owner;
    double m_period;
    std::function<void()> m_onTick;
    Clock& m_clock;
    quint64 m_timer = 0;
};

}  // namespace velto::kit

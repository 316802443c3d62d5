#pragma once

// A repeat-forever phase for a view that moves without a change of state (a turning arc, a
// pulsing dot), read while painting. It runs only while its widget is visible and stops by
// itself when it is hidden, so nothing ticks for what nobody sees.
//
//   kit::RepeatingClock spin{this, 0.9};          // member; spin.start() once
//   painter.rotate(360 * spin.phase());           // 0...1, advancing evenly, one turn per 0.9 s
//   kit::RepeatingClock glide{this, 16, [this] { update(litRegion()); }};   // repaints a part

#include <QObject>

#include <functional>

class QWidget;

namespace velto {
class Clock;
}  // namespace velto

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

}  // namespace velto::kit

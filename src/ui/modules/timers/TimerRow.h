#pragma once

// One countdown of the Timers module: its ring, its label and time left (redrawn once a second
// while shown), and its pause or resume, restart and remove buttons, which act on the center by
// the timer's id.
//
//   auto* row = new TimerRow(timer, center, clock);
//   row->setTimer(updated);            // the center's copy after a change

#include "core/timers/CountdownTimer.h"

#include <QWidget>

namespace velto {

class Clock;
class TimerCenter;
namespace kit {
class NotchIconButton;
class ProgressRing;
class Text;
class TimelineClock;
}  // namespace kit

class TimerRow : public QWidget {
    Q_OBJECT
public:
    TimerRow(const CountdownTimer& timer, TimerCenter& center, Clock& clock, QWidget* parent = nullptr);

    void setTimer(const CountdownTimer& timer);
    const CountdownTimer& timer() const { return m_timer; }

    kit::ProgressRing* ring() const { return m_ring; }
    kit::Text* labelText() const { return m_label; }
    kit::Text* timeText() const { return m_time; }
    // None once the timer is finished.
    kit::NotchIconButton* pauseButton() const;
    kit::NotchIconButton* restartButton() const { return m_restart; }
    kit::NotchIconButton* removeButton() const { return m_remove; }

    static constexpr int kHeight = 42;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Ring, time and buttons for the clock's present moment; a tick moves the ring without easing.
    void refresh(bool tick = false);

    CountdownTimer m_timer;
    Clock& m_clock;
    kit::ProgressRing* m_ring;
    kit::Text* m_label;
    kit::Text* m_time;
    kit::NotchIconButton* m_pause;
    kit::NotchIconButton* m_restart;
    kit::NotchIconButton* m_remove;
    kit::TimelineClock* m_timeline;
};

}  // namespace velto

#pragma once

// The focus card: the pomodoro's phase as a chip that opens Timers, the time left, a thin bar,
// end / start-pause-resume / skip, and the first running countdown named under them. Only the
// time, the bar and the countdown line move with the 1 s timeline, only while shown.

#include "ui/modules/home/CardFrame.h"

namespace velto {

class Clock;
class SettingsStore;
class TimerCenter;
namespace kit {
class HoverButton;
class Text;
class TimelineClock;
}  // namespace kit

class FocusCard : public CardSurface {
    Q_OBJECT
public:
    FocusCard(TimerCenter& timers, SettingsStore& settings, Clock& clock, const ModuleContext& context,
              QWidget* parent = nullptr);

    // The time left at `now`: a new session's length without one.
    double timeLeft(const QDateTime& now) const;

    kit::HoverButton* chip() const { return m_chip; }
    QString chipText() const;
    kit::Text* timeText() const { return m_time; }
    kit::Text* countdownLine() const { return m_countdown; }
    kit::HoverButton* endButton() const { return m_end; }
    kit::HoverButton* mainButton() const { return m_main; }
    kit::HoverButton* skipButton() const { return m_skip; }
    double progress() const { return m_progress; }

private:
    void sync();
    void tick();

    TimerCenter& m_timers;
    SettingsStore& m_settings;
    Clock& m_clock;
    ModuleContext m_context;
    kit::HoverButton* m_chip;
    kit::Text* m_time;
    QWidget* m_bar;
    kit::HoverButton* m_end;
    kit::HoverButton* m_main;
    kit::HoverButton* m_skip;
    kit::Text* m_countdown;
    double m_progress = 0;
    kit::TimelineClock* m_timeline;
};

}  // namespace velto

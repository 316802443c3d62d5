#pragma once

// The Timers module's pomodoro card, 236 points wide: a header with today's completed focus
// phases, then either the idle section (the configured rhythm and "Iniciar foco") or the running
// one (the phase's ring and symbol, its title, the time left rolling as it counts down, the cycle
// line, and pause or resume, skip and stop). Only the running section redraws once a second, and
// only while it is shown; the rest follows the center and the settings as they change.

#include <QWidget>

namespace velto {

class Clock;
class NumericText;
class SettingsStore;
class TimerCenter;
namespace kit {
class NotchActionButton;
class NotchIconButton;
class ProgressRing;
class SymbolView;
class Text;
class TimelineClock;
}  // namespace kit

class PomodoroCard : public QWidget {
    Q_OBJECT
public:
    PomodoroCard(TimerCenter& center, SettingsStore& settings, Clock& clock, QWidget* parent = nullptr);

    static constexpr int kWidth = 236;

    kit::Text* todayText() const { return m_today; }
    QWidget* idleSection() const { return m_idle; }
    kit::Text* rhythmText() const { return m_rhythm; }
    kit::Text* longBreakText() const { return m_longBreak; }
    kit::NotchActionButton* startButton() const { return m_start; }
    QWidget* runningSection() const { return m_running; }
    kit::ProgressRing* ring() const { return m_ring; }
    kit::SymbolView* phaseSymbolView() const { return m_phaseSymbol; }
    kit::Text* phaseTitle() const { return m_phaseTitle; }
    NumericText* timeText() const { return m_time; }
    kit::Text* cycleText() const { return m_cycle; }
    kit::NotchActionButton* toggleButton() const { return m_toggle; }
    kit::NotchIconButton* skipButton() const { return m_skip; }
    kit::NotchIconButton* stopButton() const { return m_stop; }
    bool isTicking() const;

protected:
    bool event(QEvent* e) override;

private:
    // The header and the section for the center's and the settings' present state.
    void sync();
    // What moves with time in the running section.
    void tick();

    TimerCenter& m_center;
    SettingsStore& m_settings;
    Clock& m_clock;
    kit::Text* m_today;
    QWidget* m_idle;
    kit::Text* m_rhythm;
    kit::Text* m_longBreak;
    kit::NotchActionButton* m_start;
    QWidget* m_running;
    kit::ProgressRing* m_ring;
    kit::SymbolView* m_phaseSymbol;
    kit::Text* m_phaseTitle;
    NumericText* m_time;
    kit::Text* m_cycle;
    kit::NotchActionButton* m_toggle;
    kit::NotchIconButton* m_skip;
    kit::NotchIconButton* m_stop;
    kit::TimelineClock* m_timeline;
};

}  // namespace velto

#pragma once

// The Timers module's content: the pomodoro card (236 wide) beside the countdown list, both
// at the top. Everything is read from the timer center and the settings and every change goes
// through the center.
//
//   auto* view = new TimersView(center, settings, clock);                     // the parent's palette
//   auto* view = new TimersView(center, settings, clock, kit::NotchPalette::light());

#include "ui/kit/NotchPalette.h"

#include <QWidget>

#include <optional>

namespace velto {

class Clock;
class PomodoroCard;
class SettingsStore;
class TimerCenter;
class TimerList;

class TimersView : public QWidget {
    Q_OBJECT
public:
    TimersView(TimerCenter& center, SettingsStore& settings, Clock& clock,
               std::optional<kit::NotchPalette> palette = std::nullopt, QWidget* parent = nullptr);

    PomodoroCard* card() const { return m_card; }
    TimerList* list() const { return m_list; }

private:
    PomodoroCard* m_card;
    TimerList* m_list;
};

}  // namespace velto

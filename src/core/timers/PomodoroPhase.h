#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

namespace velto {

// A stage of the pomodoro cycle, stored by its case name.
enum class PomodoroPhase { focus, shortBreak, longBreak };

template <>
struct json::EnumTable<PomodoroPhase> {
    static constexpr std::array<std::pair<PomodoroPhase, std::string_view>, 3> entries{
        {{PomodoroPhase::focus, "focus"},
         {PomodoroPhase::shortBreak, "shortBreak"},
         {PomodoroPhase::longBreak, "longBreak"}}};
};

namespace pomodoroPhase {
// "Foco", "Pausa curta", "Pausa longa".
QString title(PomodoroPhase phase);
}  // namespace pomodoroPhase

}  // namespace velto

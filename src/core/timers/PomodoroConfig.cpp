#include "core/timers/PomodoroConfig.h"

#include "core/timers/TimerMath.h"

#include <algorithm>

namespace velto {

namespace pomodoroPhase {
QString title(PomodoroPhase phase) {
    switch (phase) {
    case PomodoroPhase::focus: return QStringLiteral("Foco");
    case PomodoroPhase::shortBreak: return QStringLiteral("Pausa curta");
    case PomodoroPhase::longBreak: return QStringLiteral("Pausa longa");
    }
    return {};
}
}  // namespace pomodoroPhase

double PomodoroConfig::duration(PomodoroPhase phase) const {
    std::int64_t minutes = focusMinutes;
    if (phase == PomodoroPhase::shortBreak) minutes = shortBreakMinutes;
    if (phase == PomodoroPhase::longBreak) minutes = longBreakMinutes;
    return static_cast<double>(timer_math::multiplied(std::max<std::int64_t>(minutes, 1), 60));
}

Json toJson(const PomodoroConfig& c) {
    return Json{{"focusMinutes", c.focusMinutes},
                {"shortBreakMinutes", c.shortBreakMinutes},
                {"longBreakMinutes", c.longBreakMinutes},
                {"cyclesBeforeLongBreak", c.cyclesBeforeLongBreak},
                {"autoAdvance", c.autoAdvance}};
}

void fromJson(const Json& j, PomodoroConfig& c) {
    c.focusMinutes = json::field<std::int64_t>(j, "focusMinutes");
    c.shortBreakMinutes = json::field<std::int64_t>(j, "shortBreakMinutes");
    c.longBreakMinutes = json::field<std::int64_t>(j, "longBreakMinutes");
    c.cyclesBeforeLongBreak = json::field<std::int64_t>(j, "cyclesBeforeLongBreak");
    c.autoAdvance = json::field<bool>(j, "autoAdvance");
}

}  // namespace velto

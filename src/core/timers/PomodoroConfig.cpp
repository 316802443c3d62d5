#include "core/timers/PomodoroConfig.h"

namespace velto {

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

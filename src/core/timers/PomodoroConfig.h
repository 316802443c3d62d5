#pragma once

#include "core/persistence/JsonCoding.h"
#include "core/timers/PomodoroPhase.h"

#include <cstdint>

namespace velto {

// The user's pomodoro preferences, kept in the settings record.
struct PomodoroConfig {
    std::int64_t focusMinutes = 25;
    std::int64_t shortBreakMinutes = 5;
    std::int64_t longBreakMinutes = 15;
    std::int64_t cyclesBeforeLongBreak = 4;
    bool autoAdvance = true;

    // The phase's length in seconds: its minutes, at least 1, × 60 (a count of minutes too large
    // for 64 bits of seconds gives the largest one).
    double duration(PomodoroPhase phase) const;

    bool operator==(const PomodoroConfig&) const = default;
};

// All five keys are required; other keys are ignored.
Json toJson(const PomodoroConfig& config);
void fromJson(const Json& j, PomodoroConfig& config);

}  // namespace velto

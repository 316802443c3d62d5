#pragma once

#include "core/persistence/JsonCoding.h"
#include "core/timers/CountdownTimer.h"
#include "core/timers/PomodoroConfig.h"
#include "core/timers/PomodoroPhase.h"

#include <QDateTime>

#include <cstdint>

namespace velto {

// The one running pomodoro cycle: the current phase, the focus phases completed since it began
// and the countdown of the phase (labelled with the phase's title, as long as the configured
// length).
struct PomodoroSession {
    PomodoroPhase phase = PomodoroPhase::focus;
    std::int64_t completedFocus = 0;
    CountdownTimer timer;

    PomodoroSession() = default;
    // A first focus phase running from `now`, whatever autoAdvance says.
    PomodoroSession(const PomodoroConfig& config, const QDateTime& now);

    // The phase after `phase`, where `completedFocus` already counts a focus phase that just
    // ended: focus after a break; after focus a long break every max(cycles, 1) completed
    // phases, else a short one.
    static PomodoroPhase nextPhase(PomodoroPhase after, std::int64_t completedFocus, const PomodoroConfig& config);

    // Moves to the next phase, counting a focus phase that ends; the new phase starts at `now`
    // and waits paused with its full length when autoAdvance is off.
    void advance(const PomodoroConfig& config, const QDateTime& now);

    bool operator==(const PomodoroSession&) const = default;
};

// "phase", "completedFocus", "timer", all required.
Json toJson(const PomodoroSession& session);
void fromJson(const Json& j, PomodoroSession& session);

}  // namespace velto

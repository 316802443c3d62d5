#include "core/timers/PomodoroSession.h"

#include <QUuid>

#include <algorithm>
#include <limits>

namespace velto {

namespace {
CountdownTimer phaseTimer(PomodoroPhase phase, const PomodoroConfig& config, const QDateTime& now) {
    return CountdownTimer(QUuid::createUuid(), pomodoroPhase::title(phase), config.duration(phase), now);
}
}  // namespace

PomodoroSession::PomodoroSession(const PomodoroConfig& config, const QDateTime& now)
    : phase(PomodoroPhase::focus), completedFocus(0), timer(phaseTimer(PomodoroPhase::focus, config, now)) {}

PomodoroPhase PomodoroSession::nextPhase(PomodoroPhase after, std::int64_t completedFocus,
                                         const PomodoroConfig& config) {
    if (after != PomodoroPhase::focus) return PomodoroPhase::focus;
    if (completedFocus < 1) return PomodoroPhase::shortBreak;
    const std::int64_t cycles = std::max<std::int64_t>(config.cyclesBeforeLongBreak, 1);
    return completedFocus % cycles == 0 ? PomodoroPhase::longBreak : PomodoroPhase::shortBreak;
}

void PomodoroSession::advance(const PomodoroConfig& config, const QDateTime& now) {
    PomodoroPhase next = PomodoroPhase::focus;
    if (phase == PomodoroPhase::focus) {
        // A count at the 64-bit limit (a hand-edited file) stays there.
        if (completedFocus < std::numeric_limits<std::int64_t>::max()) ++completedFocus;
        next = nextPhase(PomodoroPhase::focus, completedFocus, config);
    }
    phase = next;
    timer = phaseTimer(next, config, now);
    if (!config.autoAdvance) timer.pause(now);
}

Json toJson(const PomodoroSession& session) {
    return Json{{"phase", json::encode(session.phase)},
                {"completedFocus", session.completedFocus},
                {"timer", toJson(session.timer)}};
}

void fromJson(const Json& j, PomodoroSession& session) {
    session.phase = json::field<PomodoroPhase>(j, "phase");
    session.completedFocus = json::field<std::int64_t>(j, "completedFocus");
    session.timer = json::field<CountdownTimer>(j, "timer");
}

}  // namespace velto

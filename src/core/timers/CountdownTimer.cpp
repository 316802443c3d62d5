#include "core/timers/CountdownTimer.h"

#include "core/timers/TimerMath.h"

#include <algorithm>
#include <cmath>

namespace velto {

Json toJson(const CountdownState& state) {
    if (const auto* r = state.asRunning()) return json::oneKey("running", Json{{"endDate", json::encode(r->endDate)}});
    if (const auto* p = state.asPaused()) return json::oneKey("paused", Json{{"remaining", p->remaining}});
    return json::oneKey("finished", Json{{"at", json::encode(state.asFinished()->at)}});
}

CountdownState json::Decoder<CountdownState>::decode(const Json& j) {
    const auto [name, payload] = json::singleCase(j, {"running", "paused", "finished"});
    if (name == "running") return CountdownState::running(json::field<QDateTime>(*payload, "endDate"));
    if (name == "paused") return CountdownState::paused(json::field<double>(*payload, "remaining"));
    return CountdownState::finished(json::field<QDateTime>(*payload, "at"));
}

CountdownTimer::CountdownTimer(QUuid id, QString label, double duration, const QDateTime& start)
    : id(id), label(std::move(label)), duration(duration),
      state(CountdownState::running(timer_math::addSeconds(start, duration))) {}

double CountdownTimer::remaining(const QDateTime& now) const {
    if (const auto* r = state.asRunning()) {
        const double left = timer_math::secondsBetween(now, r->endDate);
        return std::isnan(left) ? 0.0 : std::max(left, 0.0);
    }
    if (const auto* p = state.asPaused()) return p->remaining;
    return 0;
}

double CountdownTimer::progress(const QDateTime& now) const {
    if (!(duration > 0)) return 1;
    const double done = 1 - remaining(now) / duration;
    if (std::isnan(done)) return 0;
    return std::clamp(done, 0.0, 1.0);
}

void CountdownTimer::pause(const QDateTime& now) {
    if (isRunning()) state = CountdownState::paused(remaining(now));
}

void CountdownTimer::resume(const QDateTime& now) {
    if (const auto* p = state.asPaused()) state = CountdownState::running(timer_math::addSeconds(now, p->remaining));
}

void CountdownTimer::restart(const QDateTime& now) {
    state = CountdownState::running(timer_math::addSeconds(now, duration));
}

Json toJson(const CountdownTimer& timer) {
    return Json{{"id", json::encode(timer.id)},
                {"label", json::encode(timer.label)},
                {"duration", timer.duration},
                {"state", toJson(timer.state)}};
}

void fromJson(const Json& j, CountdownTimer& timer) {
    timer.id = json::field<QUuid>(j, "id");
    timer.label = json::field<QString>(j, "label");
    timer.duration = json::field<double>(j, "duration");
    timer.state = json::field<CountdownState>(j, "state");
}

}  // namespace velto

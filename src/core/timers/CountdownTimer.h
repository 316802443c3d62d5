#pragma once

#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <variant>

namespace velto {

// Where a countdown stands. Stored as a one-key object: {"running": {"endDate": date}},
// {"paused": {"remaining": seconds}} or {"finished": {"at": date}}.
class CountdownState {
public:
    struct Running {
        QDateTime endDate;  // reaches zero then
        bool operator==(const Running&) const = default;
    };
    struct Paused {
        double remaining;  // seconds left, kept while paused
        bool operator==(const Paused&) const = default;
    };
    struct Finished {
        QDateTime at;  // the scheduled end it reached, not when that was noticed
        bool operator==(const Finished&) const = default;
    };

    static CountdownState running(QDateTime endDate) { return CountdownState(Running{std::move(endDate)}); }
    static CountdownState paused(double remaining) { return CountdownState(Paused{remaining}); }
    static CountdownState finished(QDateTime at) { return CountdownState(Finished{std::move(at)}); }

    const Running* asRunning() const { return std::get_if<Running>(&m_value); }
    const Paused* asPaused() const { return std::get_if<Paused>(&m_value); }
    const Finished* asFinished() const { return std::get_if<Finished>(&m_value); }

    bool operator==(const CountdownState&) const = default;

private:
    explicit CountdownState(std::variant<Running, Paused, Finished> value) : m_value(std::move(value)) {}
    std::variant<Running, Paused, Finished> m_value;
};

Json toJson(const CountdownState& state);

namespace json {
// Exactly one of the three case names (other keys are ignored), else "Invalid number of keys
// found, expected one."; the payload's one key is required.
template <>
struct Decoder<CountdownState> {
    static CountdownState decode(const Json& j);
};
}  // namespace json

// One countdown. Every operation that depends on time takes the instant; none reads a clock.
struct CountdownTimer {
    QUuid id;
    QString label;
    double duration = 0;  // seconds: the full length that restart, progress and the ear use
    CountdownState state = CountdownState::paused(0);

    CountdownTimer() = default;
    // Running from `start` for `duration` (any length; the end date stays within the storable years).
    CountdownTimer(QUuid id, QString label, double duration, const QDateTime& start);

    // Seconds left: never below 0 while running, the kept amount while paused, 0 once finished.
    double remaining(const QDateTime& now) const;
    // The share done, 0…1; 1 for a length not above 0.
    double progress(const QDateTime& now) const;
    bool isRunning() const { return state.asRunning() != nullptr; }
    bool isPaused() const { return state.asPaused() != nullptr; }
    bool isFinished() const { return state.asFinished() != nullptr; }

    // Only a running timer pauses (with what is left, 0 once past its end); only a paused one
    // resumes; restart runs any timer again for its full length.
    void pause(const QDateTime& now);
    void resume(const QDateTime& now);
    void restart(const QDateTime& now);

    bool operator==(const CountdownTimer&) const = default;
};

// All four keys "id", "label", "duration", "state" are required.
Json toJson(const CountdownTimer& timer);
void fromJson(const Json& j, CountdownTimer& timer);

}  // namespace velto

#include "core/timers/CountdownTimer.h"
#include "core/timers/PomodoroConfig.h"
#include "core/timers/PomodoroRecord.h"
#include "core/timers/PomodoroSession.h"
#include "core/timers/TimerCenter.h"
#include "core/timers/TimerMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto;

namespace {

const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
const QUuid kID = QUuid::fromString(QStringLiteral("6F1C2B9E-3A4D-4E5F-8A9B-0C1D2E3F4A5B"));

CountdownTimer timerIn(CountdownState state, double duration) {
    CountdownTimer t(kID, "Chá", duration, t0);
    t.state = std::move(state);
    return t;
}

QDateTime at(double seconds) { return t0.addMSecs(static_cast<qint64>(seconds * 1000)); }

}  // namespace

TEST(CountdownTimer, RemainingAndProgressInEveryState) {
    const double huge = 1e300;
    struct Case {
        const char* name;
        CountdownState state;
        double duration;
        double remaining;
        double progress;
    } cases[] = {
        {"30 s of 120 left", CountdownState::running(at(30)), 120, 30, 0.75},
        {"10 s past its end", CountdownState::running(at(-10)), 60, 0, 1},
        {"just started", CountdownState::running(at(60)), 60, 60, 0},
        {"paused", CountdownState::paused(45), 60, 45, 0.25},
        {"paused beyond its length", CountdownState::paused(90), 60, 90, 0},
        {"finished", CountdownState::finished(at(-5)), 60, 0, 1},
        {"no length, running", CountdownState::running(at(30)), 0, 30, 1},
        {"negative length, paused", CountdownState::paused(5), -5, 5, 1},
        {"a length of 1e300", CountdownState::running(at(30)), huge, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CountdownTimer t = timerIn(c.state, c.duration);
        EXPECT_DOUBLE_EQ(t.remaining(t0), c.remaining);
        EXPECT_DOUBLE_EQ(t.progress(t0), c.progress);
    }
    // A paused timer keeps what it had however much later it is asked.
    EXPECT_DOUBLE_EQ(timerIn(CountdownState::paused(45), 60).remaining(at(86400 * 30)), 45);
}

TEST(CountdownTimer, PauseResumeAndRestartChangeOnlyTheStatesTheyApplyTo) {
    enum class Op { pause, resume, restart };
    struct Case {
        const char* name;
        CountdownState before;
        Op op;
        CountdownState after;
    } cases[] = {
        {"pause running", CountdownState::running(at(30)), Op::pause, CountdownState::paused(30)},
        {"pause past its end", CountdownState::running(at(-10)), Op::pause, CountdownState::paused(0)},
        {"pause paused", CountdownState::paused(12), Op::pause, CountdownState::paused(12)},
        {"pause finished", CountdownState::finished(at(-3)), Op::pause, CountdownState::finished(at(-3))},
        {"resume paused", CountdownState::paused(30), Op::resume, CountdownState::running(at(30))},
        {"resume running", CountdownState::running(at(7)), Op::resume, CountdownState::running(at(7))},
        {"resume finished", CountdownState::finished(at(-3)), Op::resume, CountdownState::finished(at(-3))},
        {"restart finished", CountdownState::finished(at(-3)), Op::restart, CountdownState::running(at(60))},
        {"restart paused", CountdownState::paused(5), Op::restart, CountdownState::running(at(60))},
        {"restart running", CountdownState::running(at(5)), Op::restart, CountdownState::running(at(60))},
        // A hand-edited amount cannot push the end past what the file can hold.
        {"resume 1e300 left", CountdownState::paused(1e300), Op::resume,
         CountdownState::running(timer_math::latestDate())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountdownTimer t = timerIn(c.before, 60);
        switch (c.op) {
        case Op::pause: t.pause(t0); break;
        case Op::resume: t.resume(t0); break;
        case Op::restart: t.restart(t0); break;
        }
        EXPECT_EQ(t.state, c.after);
    }
}

TEST(CountdownTimer, EndDatesOfAnyLengthStayStorableAndReadBack) {
    for (double duration : {1e300, -1e300, 90.5, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(duration);
        const CountdownTimer t(kID, "x", duration, t0);
        const QDateTime end = t.state.asRunning()->endDate;
        EXPECT_GE(end, timer_math::earliestDate());
        EXPECT_LE(end, timer_math::latestDate());
        const CountdownTimer back = json::decode<CountdownTimer>(json::parse(json::dumpCompact(toJson(t))));
        EXPECT_EQ(back.duration, duration);
        EXPECT_EQ(back.state.asRunning()->endDate.toSecsSinceEpoch(), end.toSecsSinceEpoch());
    }
}

TEST(CountdownState, StoredAsAOneKeyObjectAndAnythingElseIsRefused) {
    EXPECT_EQ(json::dumpCompact(toJson(CountdownState::running(t0))), R"({"running":{"endDate":"2026-03-02T09:00:00Z"}})");
    EXPECT_EQ(json::dumpCompact(toJson(CountdownState::paused(12.5))), R"({"paused":{"remaining":12.5}})");
    EXPECT_EQ(json::dumpCompact(toJson(CountdownState::finished(t0))), R"({"finished":{"at":"2026-03-02T09:00:00Z"}})");
    // Keys that name no case are ignored.
    EXPECT_EQ(json::decode<CountdownState>(json::parse(R"({"paused":{"remaining":3},"note":1})")),
              CountdownState::paused(3));

    const char* invalidCount[] = {
        R"({"running":{"endDate":"2026-03-02T09:00:00Z"},"paused":{"remaining":3}})",
        R"({})",
        R"({"stopped":{"at":"2026-03-02T09:00:00Z"}})",
    };
    for (const char* text : invalidCount) {
        SCOPED_TRACE(text);
        try {
            json::decode<CountdownState>(json::parse(text));
            ADD_FAILURE() << "decoded";
        } catch (const json::CodingError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.");
        }
    }
    for (const char* text : {R"({"running":{}})", R"({"paused":{"remaining":"3"}})", R"({"finished":{"at":7}})",
                             R"({"running":"2026-03-02T09:00:00Z"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(json::decode<CountdownState>(json::parse(text)), json::CodingError);
    }
}

TEST(PomodoroConfig, PhaseLengthsAreWholeMinutesOfAtLeastOne) {
    struct Case {
        std::int64_t minutes;
        double seconds;
    } cases[] = {
        {25, 1500}, {1, 60}, {0, 60}, {-3, 60}, {std::numeric_limits<std::int64_t>::max(), 9223372036854775807.0},
        {std::numeric_limits<std::int64_t>::max() / 60 + 1, 9223372036854775807.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        PomodoroConfig config;
        config.focusMinutes = config.shortBreakMinutes = config.longBreakMinutes = c.minutes;
        for (PomodoroPhase phase : {PomodoroPhase::focus, PomodoroPhase::shortBreak, PomodoroPhase::longBreak})
            EXPECT_EQ(config.duration(phase), c.seconds);
    }
    const PomodoroConfig defaults;
    EXPECT_EQ(defaults.duration(PomodoroPhase::shortBreak), 300);
    EXPECT_EQ(defaults.duration(PomodoroPhase::longBreak), 900);
}

TEST(PomodoroSession, TheCycleOfPhases) {
    using P = PomodoroPhase;
    struct Case {
        std::int64_t cycles;
        std::vector<P> phases;  // from the first focus phase on
    } cases[] = {
        {4, {P::focus, P::shortBreak, P::focus, P::shortBreak, P::focus, P::shortBreak, P::focus, P::longBreak,
             P::focus, P::shortBreak}},
        {1, {P::focus, P::longBreak, P::focus, P::longBreak}},
        {0, {P::focus, P::longBreak, P::focus, P::longBreak}},
        {-2, {P::focus, P::longBreak, P::focus, P::longBreak}},
        {2, {P::focus, P::shortBreak, P::focus, P::longBreak, P::focus, P::shortBreak}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycles);
        PomodoroConfig config;
        config.cyclesBeforeLongBreak = c.cycles;
        PomodoroSession session(config, t0);
        std::vector<P> seen{session.phase};
        while (seen.size() < c.phases.size()) {
            session.advance(config, t0);
            seen.push_back(session.phase);
        }
        EXPECT_EQ(seen, c.phases);
    }
    // A count below 1 after a focus phase gives a short break.
    EXPECT_EQ(PomodoroSession::nextPhase(P::focus, 0, PomodoroConfig()), P::shortBreak);
    EXPECT_EQ(PomodoroSession::nextPhase(P::longBreak, 4, PomodoroConfig()), P::focus);
}

TEST(PomodoroSession, StartsRunningAndAdvancesPausedWithoutAutoAdvance) {
    PomodoroConfig config;
    config.autoAdvance = false;
    PomodoroSession session(config, t0);
    EXPECT_EQ(session.phase, PomodoroPhase::focus);
    EXPECT_EQ(session.completedFocus, 0);
    EXPECT_EQ(session.timer.label, "Foco");
    EXPECT_EQ(session.timer.duration, 1500);
    EXPECT_EQ(session.timer.state, CountdownState::running(at(1500)));

    const QUuid firstTimer = session.timer.id;
    session.advance(config, at(2000));
    EXPECT_EQ(session.phase, PomodoroPhase::shortBreak);
    EXPECT_EQ(session.completedFocus, 1);
    EXPECT_EQ(session.timer.label, "Pausa curta");
    EXPECT_EQ(session.timer.state, CountdownState::paused(300));
    EXPECT_NE(session.timer.id, firstTimer);

    // Out of a break: a focus phase, the count unchanged, starting at the call.
    config.autoAdvance = true;
    session.advance(config, at(5000));
    EXPECT_EQ(session.phase, PomodoroPhase::focus);
    EXPECT_EQ(session.completedFocus, 1);
    EXPECT_EQ(session.timer.label, "Foco");
    EXPECT_EQ(session.timer.state, CountdownState::running(at(6500)));
}

TEST(TimerRecords, SessionAndRecordKeepTheirFieldsThroughTheFile) {
    PomodoroSession session(PomodoroConfig(), t0);
    session.completedFocus = 3;
    const Json sessionJson = toJson(session);
    EXPECT_EQ(sessionJson["phase"], "focus");
    EXPECT_EQ(json::decode<PomodoroSession>(json::parse(json::dumpCompact(sessionJson))), session);

    const PomodoroRecord record(kID, t0, 25);
    EXPECT_EQ(json::dumpCompact(toJson(record)),
              R"({"date":"2026-03-02T09:00:00Z","id":"6F1C2B9E-3A4D-4E5F-8A9B-0C1D2E3F4A5B","minutes":25})");
    EXPECT_EQ(json::decode<PomodoroRecord>(json::parse(json::dumpCompact(toJson(record)))), record);
    EXPECT_THROW(json::decode<PomodoroRecord>(json::parse(R"({"id":"6F1C2B9E-3A4D-4E5F-8A9B-0C1D2E3F4A5B","minutes":1})")),
                 json::CodingError);
    EXPECT_THROW(json::decode<PomodoroSession>(json::parse(R"({"phase":"nap","completedFocus":0,"timer":{}})")),
                 json::CodingError);
    EXPECT_EQ(pomodoroPhase::title(PomodoroPhase::longBreak), "Pausa longa");
}

TEST(TimerFormat, SecondsAsTheTimersShowThem) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},       {59.2, "1:00"},    {61, "1:01"},       {1500, "25:00"},
        {3599, "59:59"},   {3600, "1:00:00"}, {3661, "1:01:01"},  {86400, "24:00:00"},
        {-4, "0:00"},      {std::nan(""), "0:00"},
        // Saturates at the largest 64-bit count of seconds.
        {1e300, "2562047788015215:30:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimerCenter::format(c.seconds), QString::fromUtf8(c.text));
    }
}

TEST(TimerMath, ConversionsSaturateInsteadOfOverflowing) {
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(timer_math::ceiling(1e300), largest);
    EXPECT_EQ(timer_math::ceiling(-1e300), smallest);
    EXPECT_EQ(timer_math::ceiling(9223372036854775807.0), largest);  // 2^63 does not fit
    EXPECT_EQ(timer_math::ceiling(std::nan("")), 0);
    EXPECT_EQ(timer_math::ceiling(59.2), 60);
    EXPECT_EQ(timer_math::truncated(-59.9), -59);
    EXPECT_EQ(timer_math::multiplied(largest, 60), largest);
    EXPECT_EQ(timer_math::multiplied(smallest, 60), smallest);
    EXPECT_EQ(timer_math::multiplied(-2, 60), -120);
    EXPECT_EQ(timer_math::addSeconds(t0, std::nan("")), t0);
    EXPECT_EQ(timer_math::addSeconds(t0, -1e300), timer_math::earliestDate());
    EXPECT_EQ(json::formatDate(timer_math::latestDate()), "9999-12-31T23:59:59Z");
    EXPECT_EQ(json::formatDate(timer_math::earliestDate()), "0001-01-01T00:00:00Z");
}

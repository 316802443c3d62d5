#include "ui/modules/timers/TimersListing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto;

TEST(MinutesEntry, TheWholeTextIsADecimalNumberOfMinutesAboveZeroAndAtMostADay) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"1,5", 90},     {"1.5", 90},       {"25", 1500},     {"1440", 86400},  {"0,01", 1},
        {"0,001", 0},    {"+2", 120},       {"1e1", 600},     {"2.", 120},      {",5", 30},
        {"0.0125", 1},  // 0.75 s rounds up
        {"0.00833", 0},  // 0.4998 s rounds down
        {"0", std::nullopt},    {"-3", std::nullopt},   {"1441", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt},     {" 5", std::nullopt},   {"5 ", std::nullopt},   {"5min", std::nullopt},
        {"1,5,0", std::nullopt}, {"1.5.0", std::nullopt}, {"0x10", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt},  {"1e400", std::nullopt}, {"٣", std::nullopt},    {"−3", std::nullopt},
        {"1e-400", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(minutesEntrySeconds(QString::fromUtf8(c.text)), c.seconds);
    }
}

TEST(ShortLabel, PresetChipsReadAsMinutesSecondsOrHours) {
    struct Case {
        double seconds;
        const char* label;
    } cases[] = {
        {60, "1 min"},   {1500, "25 min"}, {90, "1:30"},    {45, "0:45"},      {59.9, "0:59"},
        {3600, "1 h"},   {5400, "1 h 30"}, {3900, "1 h 5"}, {3630, "1 h"},     {86400, "24 h"},
        {300.7, "5 min"},
        // Only a hand-edited file holds these: they give a label and nothing fails.
        {1e300, "2562047788015215 h 30"}, {-1e300, "-153722867280912930 min"}, {std::nan(""), "0 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(shortLabel(c.seconds), QString::fromUtf8(c.label));
    }
    EXPECT_EQ(timers_texts::presetHelp(300), "Iniciar timer de 5 min");
}

TEST(PomodoroCardLines, RhythmLongBreakAndCycleFromTheSettingsAsStored) {
    PomodoroConfig config;
    EXPECT_EQ(rhythmLine(config), "25 min de foco · 5 min de pausa");
    EXPECT_EQ(longBreakLine(config), "Pausa longa de 15 min a cada 4 ciclos");
    config.focusMinutes = 0;
    config.shortBreakMinutes = 12345;
    EXPECT_EQ(rhythmLine(config), "0 min de foco · 12345 min de pausa");  // raw values, no grouping

    struct Case {
        std::int64_t completed;
        std::int64_t cycles;
        const char* line;
    } cases[] = {
        {0, 4, "Ciclo 1 de 4"}, {3, 4, "Ciclo 4 de 4"}, {4, 4, "Ciclo 1 de 4"}, {5, 4, "Ciclo 2 de 4"},
        {2, 0, "Ciclo 1 de 0"}, {7, -3, "Ciclo 1 de -3"},
        {std::numeric_limits<std::int64_t>::max(), 4, "Ciclo 4 de 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(cycleLine(c.completed, c.cycles), QString::fromUtf8(c.line));
    }
}

TEST(TimerRowLook, RunningPausedAndFinishedRows) {
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    CountdownTimer timer(QUuid::createUuid(), "Chá", 300, now.addSecs(-60));

    TimerRowLook running = timerRowLook(timer, now);
    EXPECT_EQ(running.time, "4:00");
    EXPECT_DOUBLE_EQ(running.progress, 0.2);
    EXPECT_EQ(running.ringTint, timers_colors::countdownBlue());
    EXPECT_FALSE(running.timeColor);
    EXPECT_TRUE(running.showsPauseButton);
    EXPECT_EQ(running.pauseSymbol, "pause.fill");
    EXPECT_EQ(running.pauseHelp, "Pausar");

    timer.pause(now);
    const TimerRowLook paused = timerRowLook(timer, now.addSecs(500));
    EXPECT_EQ(paused.time, "4:00");  // does not move
    EXPECT_EQ(paused.ringTint, timers_colors::countdownBlue());
    EXPECT_EQ(paused.pauseSymbol, "play.fill");
    EXPECT_EQ(paused.pauseHelp, "Retomar");

    timer.state = CountdownState::finished(now);
    const TimerRowLook finished = timerRowLook(timer, now);
    EXPECT_EQ(finished.time, "Concluído");
    EXPECT_EQ(finished.timeColor, timers_colors::restGreen());
    EXPECT_EQ(finished.ringTint, timers_colors::restGreen());
    EXPECT_DOUBLE_EQ(finished.progress, 1);
    EXPECT_FALSE(finished.showsPauseButton);

    PomodoroSession session(PomodoroConfig(), now);
    EXPECT_EQ(pomodoroButtonLook(session), (PomodoroButtonLook{"Pausar", "pause.fill"}));
    session.timer.pause(now);
    EXPECT_EQ(pomodoroButtonLook(session), (PomodoroButtonLook{"Retomar", "play.fill"}));
    EXPECT_EQ(phaseTint(PomodoroPhase::focus), QColor::fromRgbF(1.0f, 0.42f, 0.40f));
    EXPECT_EQ(phaseSymbol(PomodoroPhase::longBreak), "cup.and.saucer.fill");
}

#include "core/support/Clock.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(ManualClock, FiresDueTimersInTimeOrderAndSkipsCancelled) {
    ManualClock clock;
    std::vector<int> fired;
    clock.schedule(0.5, [&] { fired.push_back(2); });
    auto cancelled = clock.schedule(0.2, [&] { fired.push_back(99); });
    clock.schedule(0.1, [&] { fired.push_back(1); });
    clock.schedule(0.5, [&] { fired.push_back(3); });  // same due time: scheduling order
    clock.cancel(cancelled);
    clock.advance(0.49);
    EXPECT_EQ(fired, std::vector<int>({1}));
    clock.advance(0.01);
    EXPECT_EQ(fired, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClock, TimerScheduledFromATimerFiresWithinTheSameAdvance) {
    ManualClock clock;
    double firedAt = -1;
    clock.schedule(0.1, [&] { clock.schedule(0.1, [&] { firedAt = clock.elapsed(); }); });
    clock.advance(1.0);
    EXPECT_NEAR(firedAt, 0.2, 1e-9);
    EXPECT_NEAR(clock.elapsed(), 1.0, 1e-9);
    const QDateTime start = clock.now();
    clock.advance(2.5);
    EXPECT_EQ(start.msecsTo(clock.now()), 2500);
}

TEST(Debouncer, TenTriggersWithinTheDelayRunOnceAndFlushRunsPendingWork) {
    ManualClock clock;
    int runs = 0;
    Debouncer save(clock, 0.3, [&] { ++runs; });
    for (int i = 0; i < 10; ++i) {
        save.trigger();
        clock.advance(0.02);
    }
    EXPECT_EQ(runs, 0);
    clock.advance(0.3);
    EXPECT_EQ(runs, 1);
    save.flush();  // nothing pending
    EXPECT_EQ(runs, 1);
    save.trigger();
    save.flush();
    EXPECT_EQ(runs, 2);
    clock.advance(1);
    EXPECT_EQ(runs, 2);
}

TEST(ManualClock, DateTimersFollowTheWallClockThroughAdvancesAndJumps) {
    ManualClock clock;
    const QDateTime start = clock.now();
    std::vector<int> fired;
    clock.scheduleAt(start.addSecs(60), [&] { fired.push_back(60); });
    clock.scheduleAt(start.addSecs(30), [&] { fired.push_back(30); });
    clock.schedule(45, [&] { fired.push_back(45); });
    const auto cancelled = clock.scheduleAt(start.addSecs(40), [&] { fired.push_back(99); });
    clock.cancel(cancelled);
    EXPECT_EQ(clock.pendingCount(), 3);

    // Dates and delays fire in time order within one advance.
    clock.advance(50);
    EXPECT_EQ(fired, std::vector<int>({30, 45}));

    // A wall clock set forward reaches the date at once, and moves no delay.
    const auto delay = clock.schedule(100, [&] { fired.push_back(100); });
    clock.jump(20);
    EXPECT_EQ(fired, std::vector<int>({30, 45, 60}));
    EXPECT_NEAR(clock.elapsed(), 50, 1e-9);
    clock.cancel(delay);

    // Set back, a date waits for the wall clock to come round again.
    clock.scheduleAt(clock.now().addSecs(10), [&] { fired.push_back(10); });
    clock.setNow(clock.now().addSecs(-3600));
    clock.advance(3600);
    EXPECT_EQ(fired.size(), 3u);
    clock.advance(10);
    EXPECT_EQ(fired.back(), 10);
    EXPECT_EQ(clock.pendingCount(), 0);

    // A date already passed fires on the next advance, never inside the call.
    clock.scheduleAt(start, [&] { fired.push_back(0); });
    EXPECT_EQ(fired.back(), 10);
    clock.advance(0);
    EXPECT_EQ(fired.back(), 0);
}

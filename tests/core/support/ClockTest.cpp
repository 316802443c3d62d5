#include "core/support/Clock.h"

#include <QTest>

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

TEST(SystemClock, AContinuousWaitFiresOnceAndCanBeCancelled) {
    // A few milliseconds of the real clock: the timer counts on CLOCK_BOOTTIME.
    SystemClock clock;
    int fired = 0, cancelledFired = 0;
    const double start = clock.elapsed();
    clock.scheduleContinuous(0.02, [&] { ++fired; });
    const auto cancelled = clock.scheduleContinuous(0.01, [&] { ++cancelledFired; });
    clock.cancel(cancelled);
    clock.cancel(cancelled);  // twice does nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 2000));
    EXPECT_GE(clock.elapsed() - start, 0.019);
    QTest::qWait(30);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelledFired, 0);
    // Pending waits go with the clock.
    { SystemClock other; other.scheduleContinuous(0.01, [&] { ++cancelledFired; }); }
    QTest::qWait(30);
    EXPECT_EQ(cancelledFired, 0);
}

// The Linux clock's date wakes on the real timerfds. A wall-clock step cannot be made here (it
// needs CAP_SYS_TIME and would move the machine's clock for everyone); the step path serves the
// wakes by the same routine that a boot-time expiry runs.

#include "platform/linux/LinuxClock.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

TEST(LinuxClock, WakesFireAtTheirDatesInOrderAndDisarmWhenNoneIsLeft) {
    LinuxClock clock;
    ASSERT_TRUE(clock.usesTimerfd());
    EXPECT_FALSE(clock.isArmed());

    const QDateTime start = clock.now();
    std::vector<std::pair<int, QDateTime>> fired;
    auto note = [&](int n) { return [&, n] { fired.emplace_back(n, clock.now()); }; };
    clock.scheduleAt(start.addMSecs(120), note(2));
    clock.scheduleAt(start.addMSecs(60), note(1));
    const auto cancelled = clock.scheduleAt(start.addMSecs(90), note(99));
    // A date already passed is served from the event loop, not inside the call.
    clock.scheduleAt(start.addSecs(-5), note(0));
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(clock.isArmed());
    clock.cancel(cancelled);

    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() == 3; }, 5000));
    EXPECT_EQ(fired[0].first, 0);
    EXPECT_EQ(fired[1].first, 1);
    EXPECT_EQ(fired[2].first, 2);
    // Never before the date on the wall clock.
    EXPECT_GE(fired[1].second, start.addMSecs(60));
    EXPECT_GE(fired[2].second, start.addMSecs(120));
    QTest::qWait(50);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FALSE(clock.isArmed());
}

TEST(LinuxClock, AWakeCancelledOrAimedFarAwayDoesNotFireAndDelaysStillWork) {
    LinuxClock clock;
    bool far = false, cancelled = false, delayed = false;
    const auto id = clock.scheduleAt(clock.now().addMSecs(30), [&] { cancelled = true; });
    // Past what one aim covers (a year): aimed at the cap, then again.
    clock.scheduleAt(clock.now().addYears(30), [&] { far = true; });
    clock.cancel(id);
    clock.schedule(0.05, [&] { delayed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delayed; }, 5000));
    QTest::qWait(30);
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(far);
    EXPECT_TRUE(clock.isArmed());
}

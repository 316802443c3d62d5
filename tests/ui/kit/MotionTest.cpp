#include "support/ManualMotion.h"
#include "support/Pixels.h"

#include "ui/kit/Animation.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/TimelineClock.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;
using namespace velto::kit;

TEST(Motion, TimingCurves) {
    struct Case {
        const TimingCurve& curve;
        const char* name;
        double at25, at50, at75;
    };
    // Values of the standard cubic Bézier curves.
    const Case cases[] = {
        {TimingCurve::linear, "linear", 0.25, 0.5, 0.75},
        {TimingCurve::easeIn, "easeIn", 0.0935, 0.3154, 0.6218},
        {TimingCurve::easeOut, "easeOut", 0.3782, 0.6846, 0.9065},
        {TimingCurve::easeInOut, "easeInOut", 0.1291, 0.5, 0.8709},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.curve.valueAt(0), 0);
        EXPECT_DOUBLE_EQ(c.curve.valueAt(1), 1);
        EXPECT_DOUBLE_EQ(c.curve.valueAt(-1), 0);
        EXPECT_DOUBLE_EQ(c.curve.valueAt(2), 1);
        EXPECT_NEAR(c.curve.valueAt(0.25), c.at25, 2e-3);
        EXPECT_NEAR(c.curve.valueAt(0.5), c.at50, 2e-3);
        EXPECT_NEAR(c.curve.valueAt(0.75), c.at75, 2e-3);
        double last = 0;
        for (int i = 1; i <= 100; ++i) {
            const double v = c.curve.valueAt(i / 100.0);
            EXPECT_GE(v, last - 1e-9);
            last = v;
        }
    }
}

TEST(Motion, SpringStates) {
    // Critically damped: never crosses the target; underdamped: overshoots; both settle.
    const Spring critical{0.25, 1.0};
    const Spring bouncy{0.42, 0.5};
    double minCritical = 1, minBouncy = 1;
    for (int i = 0; i <= 300; ++i) {
        const double t = i / 100.0;
        minCritical = std::min(minCritical, critical.state(1, 0, t).first);
        minBouncy = std::min(minBouncy, bouncy.state(1, 0, t).first);
    }
    EXPECT_GE(minCritical, -1e-9);
    EXPECT_LT(minBouncy, -0.1);
    EXPECT_NEAR(critical.state(1, 0, 3).first, 0, 1e-6);
    EXPECT_NEAR(bouncy.state(1, 0, 3).first, 0, 1e-3);
    // Velocity is the derivative of displacement.
    const Spring over{0.3, 1.4};
    for (const Spring& s : {critical, bouncy, over}) {
        const double t = 0.1, h = 1e-6;
        const double numeric = (s.state(1, 2, t + h).first - s.state(1, 2, t - h).first) / (2 * h);
        EXPECT_NEAR(s.state(1, 2, t).second, numeric, 1e-4);
        EXPECT_NEAR(s.state(1, 2, 0).first, 1, 1e-12);
        EXPECT_NEAR(s.state(1, 2, 0).second, 2, 1e-9);
    }
}

TEST(Motion, AnimatedValueRunsOnTheDriverAndStops) {
    test::ManualMotion motion;
    int frames = 0;
    Animated<double> v(0.0, [&] { ++frames; });
    EXPECT_FALSE(motion.driver.isTicking());

    v.animateTo(10, Animation::easeOut(0.25));
    EXPECT_TRUE(motion.driver.isTicking());
    motion.advance(0.125);
    EXPECT_GT(v.value(), 5);   // ease-out is past halfway at half time
    EXPECT_LT(v.value(), 10);
    motion.advance(0.2);
    EXPECT_DOUBLE_EQ(v.value(), 10);
    EXPECT_FALSE(v.isRunning());
    EXPECT_FALSE(motion.driver.isTicking());
    const int seen = frames;
    motion.advance(0.5);
    EXPECT_EQ(frames, seen);   // nothing runs after the end
}

TEST(Motion, DelayedSpringKeepsStillThenSettles) {
    test::ManualMotion motion;
    Animated<QRectF> r(QRectF(0, 0, 10, 10), [] {});
    r.animateTo(QRectF(100, 0, 40, 10), Animation::spring(0.2, 0.85).delayed(0.1));
    motion.advance(0.09);
    EXPECT_EQ(r.value(), QRectF(0, 0, 10, 10));
    motion.advance(0.1);
    EXPECT_GT(r.value().x(), 10);
    motion.advance(2);
    EXPECT_EQ(r.value(), QRectF(100, 0, 40, 10));
    EXPECT_FALSE(motion.driver.isTicking());
}

TEST(Motion, RetargetKeepsVelocityAndAnimationsOffJump) {
    test::ManualMotion motion;
    Animated<double> v(0.0, [] {});
    v.animateTo(100, Animation::spring(0.4, 1.0));
    motion.advance(0.1);
    const double mid = v.value();
    v.animateTo(0, Animation::spring(0.4, 1.0));
    motion.advance(1.0 / 60);
    // Still moving up for a moment: the velocity carried over.
    EXPECT_GT(v.value(), mid);

    motion.driver.setAnimationsEnabled(false);
    v.animateTo(42, Animation::spring(0.4, 1.0));
    EXPECT_DOUBLE_EQ(v.value(), 42);
    EXPECT_FALSE(motion.driver.isTicking());
}

TEST(Motion, RepeatingClockTicksOnlyWhileShown) {
    test::ManualMotion motion;
    QWidget host;
    host.resize(20, 20);
    RepeatingClock spin(&host, 0.9);
    spin.start();
    EXPECT_FALSE(spin.isRunning());          // never shown: nothing ticks
    EXPECT_FALSE(motion.driver.isTicking());
    host.show();
    EXPECT_TRUE(spin.isRunning());
    EXPECT_TRUE(motion.driver.isSettled());  // it never ends, so it keeps nothing from settling
    Animated<double> v(0.0, [] {});
    v.animateTo(1, Animation::linear(0.2));
    EXPECT_FALSE(motion.driver.isSettled());
    motion.advance(0.3);
    EXPECT_TRUE(motion.driver.isSettled());
    EXPECT_TRUE(motion.driver.isTicking());
    motion.clock.advance(0.45 - 0.3);
    EXPECT_NEAR(spin.phase(), 0.5, 1e-9);
    motion.clock.advance(0.9);
    EXPECT_NEAR(spin.phase(), 0.5, 1e-9);    // evenly, without pause
    host.hide();
    EXPECT_FALSE(spin.isRunning());
    EXPECT_FALSE(motion.driver.isTicking());
}

TEST(Motion, TimelineClockFiresOnWholeSecondsWhileShown) {
    ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0, 400), Qt::UTC));
    QWidget host;
    int ticks = 0;
    TimelineClock seconds(&host, 1.0, [&] { ++ticks; }, clock);
    EXPECT_FALSE(seconds.isRunning());
    host.show();
    const int afterShow = ticks;
    clock.advance(0.59);
    EXPECT_EQ(ticks, afterShow);
    clock.advance(0.02);   // 12:00:01.010
    EXPECT_EQ(ticks, afterShow + 1);
    clock.advance(3);
    EXPECT_EQ(ticks, afterShow + 4);
    host.hide();
    EXPECT_FALSE(seconds.isRunning());
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(5);
    EXPECT_EQ(ticks, afterShow + 4);
}

// Hidden inside a kept image, a clock ticks on while the image is current and stops once it is
// stale (the view is built anew then): a tick of its own that changes nothing keeps it going.
TEST(Motion, AHiddenTimelineClockTicksOnlyWhileItsKeptImageIsCurrent) {
    struct Case {
        const char* name;
        bool ownTick;
        int changesAtTick;  // the own tick that changes what the view shows; 0: none
        int ticksHidden;    // own ticks run while hidden
        bool current;       // the image after ten seconds hidden
    };
    const Case cases[] = {
        {"a tick that changes nothing", true, 0, 10, true},
        {"a tick that changes the view at the third second", true, 3, 3, false},
        {"the owner painting from the time", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0, 400), Qt::UTC));
        QWidget host;
        int ticks = 0;
        std::function<void()> tick;
        if (c.ownTick)
            tick = [&] {
                if (!host.isVisible() && ++ticks == c.changesAtTick) contentChanged(&host);
            };
        TimelineClock seconds(&host, 1.0, tick, clock);
        host.show();
        ContentImage image;
        image.watch(&host, QStringLiteral("k"));
        image.keep(QPixmap(4, 4), {});
        host.hide();
        EXPECT_TRUE(seconds.isRunning());
        clock.advance(10);
        EXPECT_EQ(ticks, c.ticksHidden);
        EXPECT_EQ(image.showsNewView(), c.current);
        EXPECT_EQ(seconds.isRunning(), c.current);
    }
}

TEST(Motion, TimelineClockGoesWithAWidgetDeletedWhileShown) {
    ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0, 400), Qt::UTC));
    // A view inside a shown window, taken out without being hidden first.
    QWidget window;
    auto* host = new QWidget(&window);
    window.show();
    int ticks = 0;
    new TimelineClock(host, 1.0, [&] { ++ticks; }, clock);
    ASSERT_EQ(clock.pendingCount(), 1);
    delete host;
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(3);
    EXPECT_EQ(ticks, 0);
}

#include "platform/linux/LinuxClock.h"
#include "platform/linux/X11KeyTap.h"
#include "support/X11Client.h"
#include "system/radial/RadialKeyMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace velto;

namespace {

constexpr xcb_keysym_t controlR = 0xffe4;
constexpr xcb_keysym_t controlL = 0xffe3;
constexpr xcb_keysym_t shiftL = 0xffe1;
constexpr xcb_keysym_t letterC = 'c';
constexpr xcb_keysym_t escape = 0xff1b;

struct Watch {
    Watch() {
        monitor.onOpen = [this] { ++opens; };
        monitor.onRelease = [this] { ++releases; };
        monitor.onCancel = [this] { ++cancels; };
        monitor.onScroll = [this](const RadialKeyMonitor::ScrollInput& s) { scrolls.push_back(s.dy); };
    }
    // Plays key steps through XTest: a key symbol down (+) or up (-), a pause in milliseconds (w),
    // or as long a stall of this thread (s: the events wait for it); then lets the hold delay pass.
    struct Step {
        char what;  // '+', '-', 'w' or 's'
        xcb_keysym_t sym;
        int ms = 0;
    };
    void play(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.what == 'w') QTest::qWait(s.ms);
            else if (s.what == 's') std::this_thread::sleep_for(std::chrono::milliseconds(s.ms));
            else keyboard.key(s.sym, s.what == '+');
        }
        QTest::qWait(400);
    }

    test::XClient keyboard;

    X11KeyTap tap;
    RadialKeyMonitor monitor{tap, LinuxClock::shared()};
    int opens = 0;
    int releases = 0;
    int cancels = 0;
    std::vector<double> scrolls;
};

}  // namespace

TEST(RadialKeyMonitorX11, RightCtrlHeldAloneOpensOnceAndNothingElseDoes) {
    Watch w;
    ASSERT_TRUE(w.monitor.start());
    EXPECT_EQ(w.monitor.holdDelay(), RadialKeyMonitor::defaultHoldDelay);

    using S = Watch::Step;
    w.play({S{'+', controlR}, S{'w', 0, 300}, S{'-', controlR}});
    EXPECT_EQ(w.opens, 1);
    // A busy thread receives the press and the release together, and still sees the hold.
    w.play({S{'+', controlR}, S{'s', 0, 300}, S{'-', controlR}});
    EXPECT_EQ(w.opens, 2);

    struct Case {
        const char* name;
        std::vector<S> steps;
    };
    const Case none[] = {
        {"too short", {S{'+', controlR}, S{'w', 0, 80}, S{'-', controlR}}},
        {"Shift first", {S{'+', shiftL}, S{'+', controlR}, S{'w', 0, 300}, S{'-', controlR}, S{'-', shiftL}}},
        {"a letter during the hold",
         {S{'+', controlR}, S{'w', 0, 50}, S{'+', letterC}, S{'-', letterC}, S{'w', 0, 300}, S{'-', controlR}}},
        {"left Ctrl", {S{'+', controlL}, S{'w', 0, 300}, S{'-', controlL}}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        w.play(c.steps);
        EXPECT_EQ(w.opens, 2);
    }
}

TEST(RadialKeyMonitorX11, WhileOpenTheReleaseTheWheelAndEscapeAreSeen) {
    Watch w;
    w.monitor.onOpen = [&w] {
        ++w.opens;
        w.monitor.setOpen(true);
    };
    ASSERT_TRUE(w.monitor.start());
    // The twin key is held across the trigger's release: the release is still seen.
    using S = Watch::Step;
    w.keyboard.key(controlR, true);
    QTest::qWait(300);
    ASSERT_EQ(w.opens, 1);
    ASSERT_EQ(test::run("xdotool", {"click", "4", "click", "5"}), 0);
    w.play({S{'+', controlL}, S{'-', controlR}, S{'-', controlL}});
    EXPECT_EQ(w.opens, 1);
    EXPECT_EQ(w.releases, 1);
    EXPECT_EQ(w.scrolls, (std::vector<double>{1, -1}));

    // Open in click mode: Escape cancels.
    w.play({S{'+', escape}, S{'-', escape}});
    EXPECT_EQ(w.cancels, 1);
    w.monitor.setOpen(false);
    QTest::qWait(100);
    EXPECT_FALSE(w.tap.isFiltering());
}

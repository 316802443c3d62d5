#include "system/radial/RadialKeyMonitor.h"

#include "platform/memory/MemoryKeyTap.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace velto;
namespace keys = velto::tapkeys;

namespace {

constexpr quint16 letterA = 0;

// The monitor with a controller that opens and closes the menu as it is asked to.
struct Session {
    MemoryKeyTap tap;
    ManualClock clock;
    RadialKeyMonitor monitor{tap, clock};
    int opens = 0;
    int releases = 0;
    int cancels = 0;
    std::vector<RadialKeyMonitor::ScrollInput> scrolls;

    explicit Session(RadialTrigger trigger = RadialTrigger::fn) {
        monitor.setTrigger(trigger);
        monitor.onOpen = [this] {
            ++opens;
            monitor.setOpen(true);
        };
        monitor.onRelease = [this] {
            ++releases;
            monitor.setOpen(false);
        };
        monitor.onCancel = [this] {
            ++cancels;
            monitor.setOpen(false);
        };
        monitor.onScroll = [this](const RadialKeyMonitor::ScrollInput& input) { scrolls.push_back(input); };
        EXPECT_TRUE(monitor.start());
    }

    int deliveredOf(KeyTapEvent::Type type, quint16 keyCode) const {
        return static_cast<int>(std::ranges::count_if(
            tap.delivered, [&](const KeyTapEvent& e) { return e.type == type && e.keyCode == keyCode; }));
    }
};

struct Counts {
    int opens = 0;
    int releases = 0;
    int cancels = 0;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "opens " << c.opens << ", releases " << c.releases << ", cancels " << c.cancels;
}

}  // namespace

TEST(RadialKeyMonitor, PressesOpenOnlyWhenTheTriggerIsHeldAloneForTheDelay) {
    struct Case {
        const char* what;
        RadialTrigger trigger;
        std::function<void(Session&)> play;
        Counts expected;
    };
    const Case cases[] = {
        {"held alone for the delay, then released", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::function, true);
             s.clock.advance(0.18);
             s.clock.advance(2);
             s.tap.modifier(keys::function, false);
         },
         {1, 1, 0}},
        {"released before the delay", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::function, true);
             s.clock.advance(0.17);
             s.tap.modifier(keys::function, false);
             s.clock.advance(2);
         },
         {0, 0, 0}},
        {"shift down first", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::leftShift, true);
             s.tap.modifier(keys::function, true);
             s.clock.advance(2);
             s.tap.modifier(keys::function, false);
         },
         {0, 0, 0}},
        {"a letter during the hold", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::function, true);
             s.clock.advance(0.1);
             s.tap.keyDown(letterA);
             s.tap.keyUp(letterA);
             s.clock.advance(2);
             s.tap.modifier(keys::function, false);
         },
         {0, 0, 0}},
        {"another modifier during the hold", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::function, true);
             s.tap.modifier(keys::leftControl, true);
             s.clock.advance(2);
         },
         {0, 0, 0}},
        {"left Alt chords the right one", RadialTrigger::rightOption,
         [](Session& s) {
             s.tap.modifier(keys::rightOption, true);
             s.tap.modifier(keys::leftOption, true);
             s.clock.advance(2);
         },
         {0, 0, 0}},
        {"a chord ends the press; the next starts afresh", RadialTrigger::rightCommand,
         [](Session& s) {
             s.tap.modifier(keys::leftShift, true);
             s.tap.modifier(keys::rightCommand, true);
             s.tap.modifier(keys::leftShift, false);
             s.clock.advance(1);
             s.tap.modifier(keys::rightCommand, false);
             s.tap.modifier(keys::rightCommand, true);
             s.clock.advance(0.18);
         },
         {1, 0, 0}},
        {"another trigger's key", RadialTrigger::rightOption,
         [](Session& s) {
             s.tap.modifier(keys::function, true);
             s.clock.advance(2);
             s.tap.modifier(keys::function, false);
         },
         {0, 0, 0}},
        {"no trigger watches no key", RadialTrigger::off,
         [](Session& s) {
             for (const quint16 key : {keys::function, keys::globe, keys::rightOption, keys::rightCommand}) {
                 s.tap.modifier(key, true);
                 s.clock.advance(2);
                 s.tap.modifier(key, false);
             }
         },
         {0, 0, 0}},
        {"released while open from the notch's button", RadialTrigger::fn,
         [](Session& s) {
             s.monitor.setOpen(true);
             s.tap.modifier(keys::function, true);
             s.clock.advance(0.05);
             s.tap.modifier(keys::function, false);
         },
         {0, 1, 0}},
        // The same modifier held on the other side used to hide the trigger's release.
        {"right Alt released while the left one is held", RadialTrigger::rightOption,
         [](Session& s) {
             s.tap.modifier(keys::rightOption, true);
             s.clock.advance(0.2);
             s.tap.modifier(keys::leftOption, true);
             s.tap.modifier(keys::rightOption, false);
         },
         {1, 1, 0}},
        {"right Super released while the left one is held", RadialTrigger::rightCommand,
         [](Session& s) {
             s.tap.modifier(keys::rightCommand, true);
             s.clock.advance(0.2);
             s.tap.modifier(keys::leftCommand, true);
             s.tap.modifier(keys::rightCommand, false);
         },
         {1, 1, 0}},
        // A busy main thread receives the press and the release together: the window system's
        // times tell the hold (its clock wraps).
        {"press and release arrive together after a long hold", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::function, true, 0xffffff00u);
             s.tap.modifier(keys::function, false, 0xffffff00u + 300);
         },
         {1, 1, 0}},
        {"press and release arrive together after a short hold", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::function, true, 5000);
             s.tap.modifier(keys::function, false, 5170);
         },
         {0, 0, 0}},
        {"a chord arriving together with a long hold", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::function, true, 5000);
             s.tap.keyDown(letterA);
             s.tap.keyUp(letterA);
             s.tap.modifier(keys::function, false, 5400);
         },
         {0, 0, 0}},
        {"a long hold whose times are unknown waits for the timer", RadialTrigger::fn,
         [](Session& s) {
             s.tap.modifier(keys::function, true);
             s.tap.modifier(keys::function, false, 5400);
         },
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Session s(c.trigger);
        c.play(s);
        EXPECT_EQ((Counts{s.opens, s.releases, s.cancels}), c.expected) << c.what;
        EXPECT_EQ(s.clock.pendingCount(), 0) << c.what;
    }
}

TEST(RadialKeyMonitor, EscapeAndTheWheelAreKeptFromTheApplicationOnlyWhileOpen) {
    Session s;
    KeyTapEvent wheel{.dy = 1};
    s.tap.scroll(wheel);
    EXPECT_FALSE(s.tap.isFiltering());
    EXPECT_TRUE(s.scrolls.empty());
    EXPECT_EQ(s.deliveredOf(KeyTapEvent::Type::scroll, 0), 1);

    s.tap.modifier(keys::function, true);
    s.clock.advance(0.2);
    ASSERT_EQ(s.opens, 1);
    EXPECT_TRUE(s.tap.isFiltering());

    s.tap.scroll({.dx = -1, .dy = 0});
    s.tap.scroll({.dx = 0.5, .dy = 12.5, .continuous = true, .phase = KeyTapEvent::Phase::mayBegin});
    s.tap.scroll({.dy = 3, .continuous = true, .phase = KeyTapEvent::Phase::cancelled, .momentum = true});
    using Scroll = RadialKeyMonitor::ScrollInput;
    EXPECT_EQ(s.scrolls, (std::vector<Scroll>{{-1, 0, false, false, false, false},
                                              {0.5, 12.5, true, true, false, false},
                                              {0, 3, true, false, true, true}}));
    EXPECT_EQ(s.deliveredOf(KeyTapEvent::Type::scroll, 0), 1);

    // Escape closes the menu; its press and its release both stay with us, then filtering ends.
    s.tap.keyDown(keys::escape);
    EXPECT_EQ(s.cancels, 1);
    EXPECT_FALSE(s.monitor.isOpen());
    EXPECT_TRUE(s.tap.isFiltering());
    s.tap.keyUp(keys::escape);
    EXPECT_FALSE(s.tap.isFiltering());
    EXPECT_EQ(s.deliveredOf(KeyTapEvent::Type::keyDown, keys::escape), 0);
    EXPECT_EQ(s.deliveredOf(KeyTapEvent::Type::keyUp, keys::escape), 0);
    // Releasing the trigger after the cancel asks nothing more.
    s.tap.modifier(keys::function, false);
    EXPECT_EQ(s.releases, 0);

    // Closed again: the next Escape belongs to the application.
    s.tap.keyDown(keys::escape);
    s.tap.keyUp(keys::escape);
    EXPECT_EQ(s.deliveredOf(KeyTapEvent::Type::keyDown, keys::escape), 1);
    EXPECT_EQ(s.deliveredOf(KeyTapEvent::Type::keyUp, keys::escape), 1);
    EXPECT_EQ(s.cancels, 1);
}

TEST(RadialKeyMonitor, AnyOtherKeyWhileOpenCancelsAndStillReachesTheApplication) {
    Session s;
    s.tap.modifier(keys::function, true);
    s.clock.advance(0.2);
    s.tap.keyDown(letterA);
    s.tap.keyUp(letterA);
    EXPECT_EQ(s.cancels, 1);
    EXPECT_FALSE(s.tap.isFiltering());
    EXPECT_EQ(s.deliveredOf(KeyTapEvent::Type::keyDown, letterA), 1);
    EXPECT_EQ(s.deliveredOf(KeyTapEvent::Type::keyUp, letterA), 1);
    // The trigger is still down but the press is spent: no second open, no release.
    s.clock.advance(2);
    s.tap.modifier(keys::function, false);
    EXPECT_EQ((Counts{s.opens, s.releases, s.cancels}), (Counts{1, 0, 1}));
}

TEST(RadialKeyMonitor, AMissedReleaseCancelsInsteadOfFiring) {
    {
        SCOPED_TRACE("released behind the tap while open");
        Session s;
        s.tap.modifier(keys::function, true);
        s.clock.advance(0.2);
        s.tap.interrupt(keys::function, false);
        EXPECT_EQ((Counts{s.opens, s.releases, s.cancels}), (Counts{1, 0, 1}));
        EXPECT_FALSE(s.tap.isFiltering());
    }
    {
        SCOPED_TRACE("released behind the tap during the hold");
        Session s;
        s.tap.modifier(keys::function, true);
        s.tap.interrupt(keys::function, false);
        s.clock.advance(2);
        EXPECT_EQ((Counts{s.opens, s.releases, s.cancels}), (Counts{0, 0, 0}));
    }
    {
        SCOPED_TRACE("still held: the hold goes on");
        Session s;
        s.tap.modifier(keys::function, true);
        s.tap.interrupt(keys::leftShift, false);
        s.clock.advance(0.2);
        EXPECT_EQ(s.opens, 1);
    }
    {
        SCOPED_TRACE("the twin still down does not count as the trigger");
        Session s(RadialTrigger::rightOption);
        s.tap.modifier(keys::leftOption, true);
        s.tap.modifier(keys::rightOption, true);
        s.clock.advance(0.2);
        ASSERT_EQ(s.opens, 1);
        s.tap.interrupt(keys::rightOption, false);
        EXPECT_EQ(s.cancels, 1);
    }
}

TEST(RadialKeyMonitor, HoldDelayIsKeptWithinItsRange) {
    struct Case {
        double set;
        double kept;
    };
    const Case cases[] = {{-5, 0.1},  {0, 0.1},   {0.1, 0.1},  {0.3, 0.3}, {0.5, 0.5}, {1000, 0.5},
                          {std::numeric_limits<double>::infinity(), 0.5},
                          {-std::numeric_limits<double>::infinity(), 0.1},
                          {std::numeric_limits<double>::quiet_NaN(), 0.18}};
    for (const auto& c : cases) {
        Session s;
        s.monitor.setHoldDelay(c.set);
        EXPECT_DOUBLE_EQ(s.monitor.holdDelay(), c.kept) << c.set;
        s.tap.modifier(keys::function, true);
        s.clock.advance(c.kept - 0.001);
        EXPECT_EQ(s.opens, 0) << c.set;
        s.clock.advance(0.002);
        EXPECT_EQ(s.opens, 1) << c.set;
    }
}

TEST(RadialKeyMonitor, StartsOnceStopsCleanlyAndWaitsForTheKeyboard) {
    MemoryKeyTap tap;
    ManualClock clock;
    tap.available = false;
    RadialKeyMonitor monitor(tap, clock);
    int opens = 0;
    monitor.onOpen = [&] { ++opens; };
    EXPECT_FALSE(monitor.start());
    EXPECT_FALSE(monitor.isActive());
    EXPECT_FALSE(tap.isListening());

    tap.available = true;
    EXPECT_TRUE(monitor.start());
    EXPECT_TRUE(monitor.start());
    EXPECT_EQ(tap.starts, 1);
    EXPECT_FALSE(tap.isFiltering());

    // Stopping during a hold drops it; the keyboard is no longer read.
    tap.modifier(keys::function, true);
    monitor.stop();
    clock.advance(2);
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(tap.isListening());
    tap.modifier(keys::function, false);

    // Started again while open, it filters at once.
    monitor.setOpen(true);
    EXPECT_FALSE(tap.isFiltering());
    EXPECT_TRUE(monitor.start());
    EXPECT_TRUE(tap.isFiltering());
    monitor.setOpen(false);
    EXPECT_FALSE(tap.isFiltering());
}

TEST(RadialKeyMonitor, LogsNoKey) {
    test::LogCapture log;
    Session s;
    s.tap.modifier(keys::function, true);
    s.clock.advance(0.2);
    for (const quint16 key : {letterA, keys::escape}) {
        s.tap.keyDown(key);
        s.tap.keyUp(key);
    }
    s.tap.interrupt(keys::function, false);
    s.monitor.stop();
    EXPECT_TRUE(log.entries().empty());
}

// The radial self-check's script: three presses of the trigger, the pointer around its start and
// back, Escape in the third press, and a refusal to report success where nothing can be reached.

#include "app/selfcheck/RadialProbe.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryKeyMap.h"
#include "platform/memory/MemorySyntheticInput.h"

#include <gtest/gtest.h>

using namespace velto;
using Event = MemorySyntheticInput::Event;

namespace {

constexpr quint32 kCtrlR = 105;
constexpr quint32 kEsc = 9;

struct Probe : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    MemorySyntheticInput input{&clock};
    MemoryKeyMap keys;
    std::optional<int> status;

    void SetUp() override { keys.setLayout("us", {{kEsc, {0xff1b, 0xff1b}}, {kCtrlR, {0xffe4, 0xffe4}}}); }
    void play(bool x11 = true) {
        RadialProbe::run(input, keys, clock, x11, [this](int s) { status = s; });
        for (int i = 0; i < 400 && !status; ++i) clock.advance(0.01);
    }
    std::vector<Event> keysOf(quint32 code) const {
        std::vector<Event> out;
        for (const Event& e : input.events)
            if (e.kind == Event::Kind::key && e.code == code) out.push_back(e);
        return out;
    }
};

TEST_F(Probe, TheTriggerIsHeldLongShortThenLongUntilEscape) {
    input.setPointer(QPoint(800, 500));
    play();
    ASSERT_EQ(status, 0);
    const std::vector<Event> trigger = keysOf(kCtrlR);
    ASSERT_EQ(trigger.size(), 6u);
    const double held[] = {1.55, 0.06, 0.65};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(trigger[2 * i].down);
        EXPECT_FALSE(trigger[2 * i + 1].down);
        EXPECT_NEAR(trigger[2 * i + 1].time - trigger[2 * i].time, held[i], 1e-6) << "press " << i;
    }
    const std::vector<Event> escape = keysOf(kEsc);
    ASSERT_EQ(escape.size(), 2u);
    EXPECT_NEAR(escape[0].time - trigger[4].time, 0.45, 1e-6);
    EXPECT_TRUE(escape[0].down);
    EXPECT_FALSE(escape[1].down);
    EXPECT_NEAR(input.events.back().time - input.events.front().time, 3.46, 1e-6);
}

TEST_F(Probe, ThePointerCirclesItsStartAndEndsThere) {
    input.setPointer(QPoint(800, 500));
    play();
    std::vector<QPoint> moves;
    for (const Event& e : input.events)
        if (e.kind == Event::Kind::motion) moves.push_back(e.at);
    EXPECT_EQ(moves, (std::vector<QPoint>{{800, 390}, {910, 500}, {800, 610}, {690, 500}, {800, 500}}));
    ASSERT_EQ(input.events.back().kind, Event::Kind::warp);
    EXPECT_EQ(input.events.back().at, QPoint(800, 500));
}

TEST_F(Probe, WithoutAPointerToReadItCirclesAFixedPoint) {
    input.setPointer(std::nullopt);
    play();
    EXPECT_EQ(input.events.back().at, QPoint(600, 400));
}

TEST_F(Probe, WhatCannotReachADesktopFailsWithOneLineAndSendsNothing) {
    struct Case {
        const char* name;
        bool x11;
        bool xtest;
        bool keys;
    };
    const Case cases[] = {
        {"no X display", false, true, true},
        {"no XTest", true, false, true},
        {"no right Ctrl on the keyboard", true, true, false},
    };
    for (const Case& c : cases) {
        input.events.clear();
        status.reset();
        input.available = c.xtest;
        keys.setLayout("us", c.keys ? MemoryKeyMap::Keys{{kEsc, {0xff1b, 0xff1b}}, {kCtrlR, {0xffe4, 0xffe4}}}
                                    : MemoryKeyMap::Keys{{kEsc, {0xff1b, 0xff1b}}});
        const std::optional<QString> why = RadialProbe::missing(input, keys, c.x11);
        ASSERT_TRUE(why) << c.name;
        EXPECT_FALSE(why->contains('\n')) << c.name;
        play(c.x11);
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_TRUE(input.events.empty()) << c.name;
    }
}

}  // namespace

#include "core/audio/VolumeChange.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(VolumeChange, OneOrTwoSixteenthsOutsideAQuickSeriesOrAnyMuteFlipLookIntentional) {
    struct Case {
        const char* what;
        VolumeChange change;
        bool expected;
    };
    const Case cases[] = {
        {"one step, first change", {0.5f, 0.5625f, false, std::nullopt}, true},
        {"one step down", {0.5625f, 0.5f, false, 2.0}, true},
        {"one step 0.3 s after the previous", {0.5f, 0.5625f, false, 0.3}, false},
        {"one step just under 0.6 s after", {0.5f, 0.5625f, false, 0.599}, false},
        {"one step exactly 0.6 s after", {0.5f, 0.5625f, false, 0.6}, true},
        {"two steps", {0.25f, 0.375f, false, 1.0}, true},
        {"three steps", {0.25f, 0.4375f, false, std::nullopt}, false},
        {"a change of 0.03", {0.5f, 0.53f, false, std::nullopt}, false},
        {"no change", {0.5f, 0.5f, false, std::nullopt}, false},
        {"1.92 steps is near enough to two", {0.5f, 0.62f, false, std::nullopt}, true},
        {"1.6 steps is not", {0.5f, 0.6f, false, std::nullopt}, false},
        {"a mute flip in a quick series", {0.5f, 0.5f, true, 0.1}, true},
        {"a mute flip with a large jump", {0.0f, 1.0f, true, std::nullopt}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.change.looksIntentional(), c.expected) << c.what;
}

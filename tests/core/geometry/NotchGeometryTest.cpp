#include "core/geometry/NotchGeometry.h"

#include "ScreenFixtures.h"

#include <gtest/gtest.h>

using namespace velto;
using velto::test::notchedScreen;
using velto::test::plainScreen;

TEST(NotchGeometry, CameraHousingIsTheGapBetweenTheTopAreas) {
    const auto m = NotchGeometry::metrics(notchedScreen(1));
    EXPECT_EQ(m, (NotchMetrics{true, {320, 32}, 760, 982, {0, 0, 1512, 982}}));

    // On a screen left of the main one the centre is global: its left edge + 600 + 160.
    const auto left = NotchGeometry::metrics(notchedScreen(2, -1512));
    EXPECT_EQ(left.centerX, -1512 + 760);
    EXPECT_TRUE(left.hasHardwareNotch);
}

TEST(NotchGeometry, OtherScreensGetAVirtualNotchAsTallAsTheMenuBar) {
    struct Case {
        const char* what;
        ScreenDescriptor screen;
        NotchMetrics expected;
    };
    auto insetOnly = notchedScreen(5);
    insetOnly.auxiliaryTopLeftWidth.reset();
    const Case cases[] = {
        {"bar of 24", plainScreen(1, {0, 0, 1920, 1080}, 24), {false, {190, 24}, 960, 1080, {0, 0, 1920, 1080}}},
        {"bar of 10 is raised to 24", plainScreen(1, {0, 0, 1920, 1080}, 10), {false, {190, 24}, 960, 1080, {0, 0, 1920, 1080}}},
        {"no bar", plainScreen(1, {0, 0, 1920, 1080}, 0), {false, {190, 24}, 960, 1080, {0, 0, 1920, 1080}}},
        {"bar of 37", plainScreen(1, {0, 0, 1920, 1080}, 37), {false, {190, 37}, 960, 1080, {0, 0, 1920, 1080}}},
        {"secondary screen: its own middle and top", plainScreen(2, {1920, 280, 1280, 800}, 24),
         {false, {190, 24}, 2560, 1080, {1920, 280, 1280, 800}}},
        {"inset without one top area: centred on the screen", insetOnly, {false, {190, 32}, 756, 982, {0, 0, 1512, 982}}},
    };
    for (const auto& c : cases) EXPECT_EQ(NotchGeometry::metrics(c.screen), c.expected) << c.what;
}

#include "ui/modules/home/HomeScroller.h"

#include <gtest/gtest.h>

using namespace velto::home;

TEST(HomeScroller, DragFollowsThePointerAndBandsPastTheEdges) {
    const ScrollBox box{0, 600, 1400};  // 800 points to scroll
    struct Case {
        const char* name;
        double start, translation;
        double position, overscroll;
    };
    const Case cases[] = {
        {"inside the range", 100, -50, 150, 0},
        {"200 past the start", 0, 200, 0, 32.5},
        {"200 past the end", 800, -200, 800, -32.5},
        {"to the very end", 300, -500, 800, 0},
    };
    for (const Case& c : cases) {
        const ScrollStep step = drag(c.start, c.translation, box);
        ASSERT_TRUE(step.position) << c.name;
        EXPECT_DOUBLE_EQ(*step.position, c.position) << c.name;
        EXPECT_NEAR(step.overscroll, c.overscroll, 0.05) << c.name;
    }
    // However far the pointer goes the band stays under 0.35 of the width.
    EXPECT_LT(drag(0, 1e6, box).overscroll, 0.35 * 600);
    EXPECT_GT(drag(0, 1e6, box).overscroll, 0.34 * 600);
}

TEST(HomeScroller, ARowNarrowerThanTheViewBandsBothWays) {
    const ScrollBox box{0, 600, 400};
    EXPECT_GT(drag(0, 100, box).overscroll, 0);
    EXPECT_LT(drag(0, -100, box).overscroll, 0);
    EXPECT_EQ(*drag(0, -100, box).position, 0);
}

TEST(HomeScroller, ReleaseSpringsBackOrCarriesOnWithAnEdgeBounce) {
    struct Case {
        const char* name;
        double origin, overscroll, predicted;
        std::optional<double> position;
        double kick;
    };
    const Case cases[] = {
        // Released while banded: back to 0 without moving further.
        {"banded", 0, 20, -500, std::nullopt, 20},
        {"inside", 300, 0, 100, 240, 0},
        {"flick past the end", 700, 0, -1000, 800, -18},
        {"flick past the start", 100, 0, 1000, 0, 18},
        {"exactly at the end", 740, 0, -100, 800, 0},
    };
    for (const Case& c : cases) {
        const ScrollStep step = endDrag(c.overscroll, c.predicted, ScrollBox{c.origin, 600, 1400});
        EXPECT_EQ(step.position.has_value(), c.position.has_value()) << c.name;
        if (c.position) EXPECT_DOUBLE_EQ(*step.position, *c.position) << c.name;
        EXPECT_EQ(step.overscroll, c.kick) << c.name;
        EXPECT_EQ(step.springBack, c.kick != 0) << c.name;
    }
    const ScrollStep banded = endDrag(20, 0, ScrollBox{0, 600, 1400});
    EXPECT_EQ(banded.springResponse, 0.45);
    EXPECT_EQ(banded.springDelay, 0);
    const ScrollStep bounce = endDrag(0, -1000, ScrollBox{700, 600, 1400});
    EXPECT_EQ(bounce.springDelay, 0.08);
    // A row with nothing to scroll bounces unless the travel ends at 0.
    EXPECT_EQ(endDrag(0, 0, ScrollBox{0, 600, 400}).overscroll, 0);
    EXPECT_EQ(endDrag(0, -10, ScrollBox{0, 600, 400}).overscroll, -18);
    EXPECT_DOUBLE_EQ(predictedTravel(-800), -200);
}

TEST(HomeScroller, PagingMovesSixTenthsOfTheViewAndBouncesAtTheEnds) {
    struct Case {
        const char* name;
        double origin;
        int direction;
        double position, kick;
    };
    const Case cases[] = {
        {"forward", 0, 1, 360, 0},
        {"back", 500, -1, 140, 0},
        {"forward at the end", 800, 1, 800, -16},
        {"back at the start", 0, -1, 0, 16},
        {"forward onto the end", 500, 1, 800, -16},
    };
    for (const Case& c : cases) {
        const ScrollStep step = page(c.direction, ScrollBox{c.origin, 600, 1400});
        EXPECT_DOUBLE_EQ(*step.position, c.position) << c.name;
        EXPECT_TRUE(step.animated) << c.name;
        EXPECT_EQ(step.overscroll, c.kick) << c.name;
        if (c.kick != 0) EXPECT_EQ(step.springDelay, 0.1) << c.name;
    }
}

TEST(HomeScroller, CardsLeavingTheViewShrinkAndFade) {
    const ScrollBox box{100, 600, 1400};
    EXPECT_EQ(scrollPhase(200, 200, box), 0);
    EXPECT_DOUBLE_EQ(scrollPhase(0, 200, box), -0.5);
    EXPECT_DOUBLE_EQ(scrollPhase(600, 200, box), 0.5);
    EXPECT_EQ(scrollPhase(2000, 200, box), 1);
    EXPECT_DOUBLE_EQ(phaseScale(-0.5), 0.975);
    EXPECT_DOUBLE_EQ(phaseOpacity(1), 0.65);
}

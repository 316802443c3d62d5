#include "core/radial/RadialGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velto;
using Selection = RadialGeometry::Selection;

namespace {

// The ring the menu draws at the regular size with eight items.
RadialGeometry eightSegments() { return RadialGeometry(8, 50, 160, 206, 19, 6); }

// Three children in segment 2, none elsewhere.
int threeInSegmentTwo(int segment) { return segment == 2 ? 3 : 0; }
int noChildren(int) { return 0; }

std::string describe(const Selection& s) {
    switch (s.kind) {
    case Selection::Kind::none: return "none";
    case Selection::Kind::segment: return "segment(" + std::to_string(s.segmentIndex) + ")";
    case Selection::Kind::satellite:
        return "satellite(" + std::to_string(s.segmentIndex) + ", " + std::to_string(s.satelliteIndex) + ")";
    }
    return {};
}

}  // namespace

TEST(RadialGeometry, DirectionsDifferencesAndPointsAgree) {
    // y grows downward: up is 0, right 90, down 180, left 270.
    const std::pair<QPointF, double> directions[] = {
        {{0, -1}, 0}, {{1, 0}, 90}, {{0, 1}, 180}, {{-1, 0}, 270}, {{-1, -1}, 315}, {{1, 1}, 135}};
    for (const auto& [vector, angle] : directions)
        EXPECT_DOUBLE_EQ(RadialGeometry::angleOf(vector), angle) << vector.x() << "," << vector.y();
    // A vector a hair left of straight up stays below 360.
    const double almostUp = RadialGeometry::angleOf({-1e-18, -1});
    EXPECT_GE(almostUp, 0);
    EXPECT_LT(almostUp, 360);

    const std::tuple<double, double, double> deltas[] = {
        {10, 350, 20}, {350, 10, -20}, {540, 0, 180}, {0, 540, -180}, {-190, 0, 170}, {720, 0, 0}, {95, 90, 5}};
    for (const auto& [a, b, d] : deltas) EXPECT_DOUBLE_EQ(RadialGeometry::delta(a, b), d) << a << " − " << b;

    for (const double angle : {0.0, 22.4, 90.0, 181.0, 270.0, 359.0}) {
        const QPointF p = RadialGeometry::point(angle, 100);
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 100, 1e-9) << angle;
        EXPECT_NEAR(RadialGeometry::angleOf(p), angle, 1e-9) << angle;
    }
    EXPECT_NEAR(RadialGeometry::point(90, 10).x(), 10, 1e-12);
    EXPECT_NEAR(RadialGeometry::point(180, 10).y(), 10, 1e-12);
}

TEST(RadialGeometry, HitTestFollowsTheWorkedValues) {
    const auto geometry = eightSegments();
    struct Case {
        const char* what;
        double radius;
        double angle;
        int (*children)(int);
        Selection current;
        Selection expected;
    };
    const Case cases[] = {
        {"just before the border", 100, 22.4, noChildren, Selection::none(), Selection::segment(0)},
        {"just past the border", 100, 22.6, noChildren, Selection::none(), Selection::segment(1)},
        {"held within the hysteresis", 100, 28.4, noChildren, Selection::segment(0), Selection::segment(0)},
        {"past the hysteresis", 100, 28.6, noChildren, Selection::segment(0), Selection::segment(1)},
        {"just below 360 wraps to the first", 100, 350, noChildren, Selection::none(), Selection::segment(0)},
        {"fan opens beyond the outer edge − 4", 157, 90, threeInSegmentTwo, Selection::none(),
         Selection::satellite(2, 1)},
        {"open fan stays open", 150, 95, threeInSegmentTwo, Selection::satellite(2, 1), Selection::satellite(2, 1)},
        {"closed fan does not open there", 150, 95, threeInSegmentTwo, Selection::none(), Selection::segment(2)},
        {"open fan closes inside the outer edge − 12", 147, 95, threeInSegmentTwo, Selection::satellite(2, 1),
         Selection::segment(2)},
        {"open fan switches satellite along it", 150, 108, threeInSegmentTwo, Selection::satellite(2, 1),
         Selection::satellite(2, 2)},
        {"leaving the fan's span selects afresh", 150, 130, threeInSegmentTwo, Selection::satellite(2, 1),
         Selection::segment(3)},
        {"no children: never a satellite, however far", 5000, 90, noChildren, Selection::segment(2),
         Selection::segment(2)},
    };
    for (const auto& c : cases) {
        const auto result = geometry.selection(RadialGeometry::point(c.angle, c.radius), c.current, c.children);
        EXPECT_EQ(result, c.expected) << c.what << ": got " << describe(result);
    }

    // The core's edge is a dead zone whatever the pointer's direction, the children or the current item.
    for (const QPointF edge : {QPointF(0, -50), QPointF(50, 0), QPointF(0, 50), QPointF(-50, 0), QPointF(30, 40)})
        for (const auto& current : {Selection::none(), Selection::segment(2), Selection::satellite(2, 0)})
            EXPECT_EQ(geometry.selection(edge, current, threeInSegmentTwo), Selection::none());
    EXPECT_EQ(geometry.selection(QPointF(30, 40.001), Selection::none(), noChildren), Selection::segment(3));
}

TEST(RadialGeometry, SatelliteFansAreCentredUnwrappedAndSticky) {
    const auto geometry = eightSegments();
    EXPECT_EQ(geometry.satelliteAngles(0, 2), (std::vector<double>{-9.5, 9.5}));
    EXPECT_EQ(geometry.satelliteAngles(2, 3), (std::vector<double>{71, 90, 109}));
    EXPECT_EQ(geometry.satelliteAngles(7, 1), (std::vector<double>{315}));
    EXPECT_TRUE(geometry.satelliteAngles(1, 0).empty());
    EXPECT_TRUE(geometry.satelliteAngles(1, -2).empty());

    const auto twoInSegmentZero = [](int segment) { return segment == 0 ? 2 : 0; };
    // Exactly between the two satellites of a fresh fan: the lower index wins.
    EXPECT_EQ(geometry.selection(QPointF(0, -170), Selection::none(), twoInSegmentZero), Selection::satellite(0, 0));
    // The unwrapped first satellite at −9.5 is reached from just below 360.
    EXPECT_EQ(geometry.selection(RadialGeometry::point(352, 170), Selection::none(), twoInSegmentZero),
              Selection::satellite(0, 0));

    // The current satellite holds up to half the spacing + 3 from its centre (71 + 12.5).
    EXPECT_EQ(geometry.selection(RadialGeometry::point(83.4, 170), Selection::satellite(2, 0), threeInSegmentTwo),
              Selection::satellite(2, 0));
    EXPECT_EQ(geometry.selection(RadialGeometry::point(84, 170), Selection::satellite(2, 0), threeInSegmentTwo),
              Selection::satellite(2, 1));
    // Coming from the segment, the same pointer picks the nearest satellite.
    EXPECT_EQ(geometry.selection(RadialGeometry::point(83.4, 170), Selection::segment(2), threeInSegmentTwo),
              Selection::satellite(2, 1));
}

TEST(RadialGeometry, CountsAndCurrentItemsOutsideTheRingAreSafe) {
    for (const int count : {0, -3}) {
        const RadialGeometry single(count, 50, 160, 206, 19, 6);
        EXPECT_EQ(single.count(), 1);
        EXPECT_DOUBLE_EQ(single.sweep(), 360);
        for (const double angle : {0.0, 90.0, 179.9, 180.0, 359.9})
            EXPECT_EQ(single.segmentAt(angle, std::nullopt), 0) << count << " " << angle;
    }

    // The ring shrank under a stale current index: it is chosen afresh and never asked for children.
    const auto geometry = eightSegments();
    EXPECT_EQ(geometry.segmentAt(100, 9), 2);
    EXPECT_EQ(geometry.segmentAt(100, 8), 2);
    EXPECT_EQ(geometry.segmentAt(100, -1), 2);
    std::vector<int> asked;
    const auto children = [&asked](int segment) {
        asked.push_back(segment);
        return segment == 2 ? 3 : 0;
    };
    EXPECT_EQ(geometry.selection(RadialGeometry::point(100, 170), Selection::satellite(9, 1), children),
              Selection::satellite(2, 2));
    EXPECT_EQ(asked, (std::vector<int>{2}));
}

TEST(RadialGeometry, CentreKeepsTheMenuOnTheScreen) {
    struct Case {
        const char* what;
        QPointF cursor;
        QRectF screen;
        QPointF expected;
    };
    // Extent 236 gives a margin of 244.
    const QRectF desk(0, 0, 1920, 1080);
    const Case cases[] = {
        {"inside", {960, 540}, desk, {960, 540}},
        {"near the top-left corner", {100, 20}, desk, {244, 244}},
        {"near the bottom-right corner", {1900, 1070}, desk, {1676, 836}},
        {"exactly on the margin", {244, 836}, desk, {244, 836}},
        {"on a screen right of the first", {1930, 10}, {1920, 0, 1280, 1024}, {2164, 244}},
        {"narrower than twice the margin", {10, 500}, {0, 0, 400, 1080}, {200, 500}},
        {"lower than twice the margin", {700, 60}, {0, 50, 1920, 300}, {700, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RadialGeometry::clampedCenter(c.cursor, 236, c.screen), c.expected) << c.what;
}

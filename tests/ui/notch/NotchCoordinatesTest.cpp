#include "ui/notch/NotchCoordinates.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(NotchCoordinates, TheModelMeetsQtOnceAtThePrimaryScreensBottomEdge) {
    const QRectF primary(0, 0, 1920, 1080);
    // A notch canvas hanging from the primary screen's top edge sits at Qt's y = 0.
    EXPECT_EQ(notchcoords::toQt({0, 1080 - 300, 1920, 300}, primary), QRectF(0, 0, 1920, 300));
    // A screen above the primary one and a screen to its left.
    EXPECT_EQ(notchcoords::toQt({100, 1080, 800, 600}, primary), QRectF(100, -600, 800, 600));
    EXPECT_EQ(notchcoords::toQt({-1280, 0, 1280, 1024}, QRectF(1280, 0, 1920, 1080)),
              QRectF(0, 56, 1280, 1024));

    // Qt's row 0 is the model's top edge.
    EXPECT_EQ(notchcoords::fromQt({960, 0}, primary), (Point{960, 1080}));
    EXPECT_EQ(notchcoords::fromQt({10, 1079}, primary), (Point{10, 1}));

    const Rect canvas{320, 780, 1280, 300};
    EXPECT_EQ(notchcoords::inCanvas({865, 1056, 190, 24}, canvas), QRectF(545, 0, 190, 24));
    EXPECT_EQ(notchcoords::fromCanvas({545, 24}, canvas), (Point{865, 1056}));
}

TEST(NotchCoordinates, AZoneHoldsItsTopEdgeButNotItsBottomEdge) {
    const Rect zone{100, 1074, 200, 6};
    const std::pair<Point, bool> cases[] = {
        {{100, 1080}, true},  {{299.9, 1075}, true}, {{300, 1075}, false},
        {{99.9, 1077}, false}, {{150, 1074}, false},  {{150, 1080.1}, false},
    };
    for (const auto& [p, inside] : cases) EXPECT_EQ(notchcoords::contains(zone, p), inside) << p.x << "," << p.y;
}

// The dial's shapes and its turn after a ring switch, with the worked values.

#include "ui/radial/RadialShapes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;
namespace shapes = velto::RadialShapes;

namespace {
const QRectF kDial(0, 0, 780, 780);
const QPointF kCenter(390, 390);
}  // namespace

TEST(RadialShapes, SectorsAndArcsRunClockwiseFromTwelve) {
    // 315° to 45°, between 50 and 160: the top quarter of the annulus.
    const QPainterPath top = shapes::sector(kDial, 315, 45, 50, 160);
    struct Probe {
        const char* where;
        double angle, radius;
        bool inside;
    };
    const Probe probes[] = {
        {"12 o'clock, mid band", 0, 100, true},    {"just inside 315°", 320, 100, true},
        {"just inside 45°", 40, 100, true},        {"past 45°", 50, 100, false},
        {"3 o'clock", 90, 100, false},             {"6 o'clock", 180, 100, false},
        {"inside the inner radius", 0, 40, false}, {"outside the outer radius", 0, 170, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(top.contains(shapes::onDial(kCenter, p.angle, p.radius)), p.inside) << p.where;
    // An inner radius of 0 is a pie slice reaching the centre.
    EXPECT_TRUE(shapes::sector(kDial, 315, 45, 0, 160).contains(shapes::onDial(kCenter, 0, 10)));

    // 0° to 90° runs from 12 o'clock to 3 o'clock.
    const QPainterPath quarter = shapes::arc(kDial, 0, 90, 100);
    EXPECT_NEAR(quarter.pointAtPercent(0).x(), 390, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(0).y(), 290, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(1).x(), 490, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(1).y(), 390, 1e-6);
    const QPointF middle = quarter.pointAtPercent(0.5);
    EXPECT_NEAR(middle.x(), 390 + 100 * std::sin(M_PI / 4), 0.5);
    EXPECT_NEAR(middle.y(), 390 - 100 * std::cos(M_PI / 4), 0.5);
}

TEST(RadialShapes, TheTurnFadesShrinksAndCarriesContent) {
    struct Case {
        double rotation;
        double opacity, scale;
    };
    for (const Case& c : {Case{35, 0.55, 0.875}, Case{-140, 0.1, 0.75}, Case{0, 1, 1}}) {
        const shapes::Placement p = shapes::orbit(c.rotation, 90, 200, 390);
        EXPECT_NEAR(p.opacity, c.opacity, 1e-12) << c.rotation;
        EXPECT_NEAR(p.scale, c.scale, 1e-12) << c.rotation;
        // Carried by the rotation, clockwise of its resting angle.
        const QPointF expected = shapes::onDial(kCenter, 90 + c.rotation, 200);
        EXPECT_NEAR(p.center.x(), expected.x(), 1e-9);
        EXPECT_NEAR(p.center.y(), expected.y(), 1e-9);
    }
    const shapes::Placement spun = shapes::dialFade(70, true);
    EXPECT_NEAR(spun.rotation, 42, 1e-12);
    EXPECT_NEAR(spun.opacity, 0.2, 1e-12);
    EXPECT_NEAR(spun.scale, 0.92, 1e-12);
    EXPECT_EQ(shapes::dialFade(70, false).rotation, 0);
}

TEST(RadialShapes, TheGooeyMaskIsTheDiscAndTheSatellitesBlobs) {
    const RadialGeometry geometry = RadialGeometry(4, 50, 160, 218, 19, 6);
    const double outer = geometry.outerRadius();
    // No segment or no satellite: the disc alone.
    for (auto [segment, count] : {std::pair<std::optional<int>, int>{std::nullopt, 3}, {1, 0}}) {
        const auto circles = shapes::gooeyCircles(geometry, segment, count, 1, 1, kCenter);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0], (shapes::Circle{kCenter, outer}));
    }
    const auto start = shapes::gooeyCircles(geometry, 1, 2, 1, 0, kCenter);
    ASSERT_EQ(start.size(), 3u);
    const auto angles = geometry.satelliteAngles(1, 2);
    // On the rim at 45 % of 25 points.
    EXPECT_NEAR(start[1].radius, 25 * 0.45, 1e-12);
    EXPECT_NEAR(start[1].center.x(), shapes::onDial(kCenter, angles[0], outer).x(), 1e-9);
    const auto out = shapes::gooeyCircles(geometry, 1, 2, 1, 1, kCenter);
    EXPECT_NEAR(out[2].radius, 25, 1e-12);
    EXPECT_NEAR(out[2].center.y(), shapes::onDial(kCenter, angles[1], geometry.satelliteRadius()).y(), 1e-9);
    // An overshoot swells them at most to 1.1 of the curve.
    EXPECT_NEAR(shapes::gooeyCircles(geometry, 1, 2, 1, 1.4, kCenter)[1].radius, 25 * (1.1 * 0.55 + 0.45), 1e-12);
}

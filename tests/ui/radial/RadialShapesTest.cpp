// The dial's shapes and its turn after a ring switch, with the worked values.

#include "ui/radial/RadialShapes.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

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

// Every unit whose centre lies in the annulus and the wedge is held by exactly one rectangle, and
// the rectangles hold little else: the turned arc is filled under each of them once.
TEST(RadialShapes, ARingsCoverHoldsItsWedgeOnceAndLittleElse) {
    struct Case {
        const char* name;
        double inner, outer, angle, halfSpan;
        int rows;
    };
    const Case cases[] = {
        {"about the top", 155, 164, 0, 66, 16},
        {"turned to the upper right, rows one by one", 155, 164, 45, 66, 1},
        {"a wedge across 6 o'clock", 100, 120, 183.5, 40, 8},
        {"a wedge reaching past 12 o'clock backwards", 187, 196, -20, 66, 16},
        {"a full disc's wedge, inner radius 0", 0, 50, 90, 80, 4},
    };
    for (const Case& c : cases) {
        const std::vector<QRect> cover = shapes::ringCover(kCenter, c.inner, c.outer, c.angle, c.halfSpan, c.rows);
        ASSERT_FALSE(cover.empty()) << c.name;
        int inWedge = 0, covered = 0;
        for (int y = int(kCenter.y() - c.outer) - 2; y <= int(kCenter.y() + c.outer) + 2; ++y) {
            for (int x = int(kCenter.x() - c.outer) - 2; x <= int(kCenter.x() + c.outer) + 2; ++x) {
                const QPointF d = QPointF(x + 0.5, y + 0.5) - kCenter;
                const double r = std::hypot(d.x(), d.y());
                // Clockwise from 12 o'clock, as far from the wedge's middle as it is.
                const double at = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
                const double off = std::abs(std::remainder(at - c.angle, 360.0));
                const int holders = int(std::count_if(cover.begin(), cover.end(), [&](const QRect& q) { return q.contains(x, y); }));
                EXPECT_LE(holders, 1) << c.name << ": " << x << "," << y << " held twice";
                covered += holders;
                if (r < c.inner || r > c.outer || off > c.halfSpan) continue;
                ++inWedge;
                EXPECT_EQ(holders, 1) << c.name << ": " << x << "," << y << " left out";
            }
        }
        // Grouped rows hold more than the wedge, but far less than the wedge's bounding square.
        EXPECT_LE(covered, inWedge * (c.rows == 1 ? 1.05 : 3.0) + 40) << c.name;
    }
}

// The glass light's arc, a white line 1 point wide inside the rim stroked where its picture holds
// it, turned to any angle with smoothing: every pixel the whole turned picture lights lies in its
// cover, and the turn filled only under the cover gives each the same value, but for the smoothing's
// own rounding when a row is started at another column (as a repaint's band starting elsewhere
// does to the whole turn, by up to a few levels).
TEST(RadialShapes, TheLightArcTurnedUnderItsCoverLosesNothing) {
    for (const double R : {160.0, 192.0}) {
        const QRectF disc(kCenter.x() - R - 1, kCenter.y() - R - 1, 2 * R + 2, 2 * R + 2);
        const double half = (R + 1) * std::sin(qDegreesToRadians(60.0)) + 2;
        const QRect arc = QRectF(kCenter.x() - half, disc.top(), 2 * half, R * 0.5 + 2).toAlignedRect();
        QImage picture(arc.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter q(&picture);
            q.setRenderHint(QPainter::Antialiasing);
            q.translate(-arc.topLeft());
            q.setPen(QPen(Qt::white, 1));
            q.drawEllipse(QRectF(kCenter.x() - R + 0.5, kCenter.y() - R + 0.5, 2 * R - 1, 2 * R - 1));
        }
        for (const double angle : {0.0, 7.3, 45.0, 91.6, 180.0, 222.2, 301.9}) {
            const auto turned = [&](QImage& into, std::optional<QRect> clip) {
                QPainter q(&into);
                q.setRenderHint(QPainter::SmoothPixmapTransform);
                if (clip) q.setClipRect(*clip);
                q.translate(kCenter);
                q.rotate(angle);
                q.translate(-kCenter);
                q.setOpacity(0.5);
                q.drawImage(arc.topLeft(), picture);
            };
            QImage whole(780, 780, QImage::Format_ARGB32_Premultiplied);
            whole.fill(Qt::transparent);
            QImage covered = whole;
            turned(whole, std::nullopt);
            const std::vector<QRect> cover = shapes::lightArcCover(kCenter, R, angle);
            for (const QRect& r : cover) turned(covered, r);
            int lit = 0, outside = 0, worst = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb w = whole.pixel(x, y), c = covered.pixel(x, y);
                    lit += qAlpha(w) > 0;
                    if (qAlpha(w) > 0 && std::none_of(cover.begin(), cover.end(), [&](const QRect& r) { return r.contains(x, y); }))
                        ++outside;
                    worst = std::max({worst, std::abs(qAlpha(w) - qAlpha(c)), std::abs(qRed(w) - qRed(c))});
                }
            }
            const std::string at = "radius " + std::to_string(int(R)) + ", " + std::to_string(angle) + "°";
            EXPECT_GT(lit, 300) << at << ": the arc is drawn";
            EXPECT_EQ(outside, 0) << at << ": lit outside the cover";
            EXPECT_LE(worst, 8) << at;
            // On the quarter turns the smoothing reads whole pixels: nothing differs at all.
            if (std::fmod(angle, 90) == 0) EXPECT_EQ(covered, whole) << at;
        }
    }
}

// The studio camera: the pointer between samples, the visible square, each zoom's eased weight,
// which zoom wins, where the spring aims, and sampling the path.

#include "core/studio/CameraPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ZoomSegment zoom(double start, double end, double scale, std::optional<double> transition = std::nullopt) {
    return {QUuid::createUuid(), start, end, scale, true, true, std::nullopt, transition};
}

ZoomSegment fixed(double start, double end, double scale, std::optional<Point> focus) {
    ZoomSegment z = zoom(start, end, scale);
    z.followsCursor = false;
    z.focus = focus;
    return z;
}

// The state of frame i, for time i / 60.
const CameraState& frame(const CameraPath& path, int i) { return path.frames().at(size_t(i)); }

void expectNear(const Point& a, const Point& b, double tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST(CursorPosition, InterpolatesBetweenSamplesAndHoldsTheEnds) {
    EXPECT_FALSE(CursorTrack{}.position(1));
    CursorTrack track;
    track.samples = {{1, 0.2, 0.4}, {2, 0.6, 0.0}, {2, 0.9, 0.9}, {4, 1.2, -0.2}};
    struct Case {
        double t;
        Point expected;
    };
    for (const Case& c : {Case{-5, {0.2, 0.4}}, Case{1, {0.2, 0.4}}, Case{1.5, {0.4, 0.2}}, Case{1.25, {0.3, 0.3}},
                          Case{3, {1.05, 0.35}}, Case{4, {1.2, -0.2}}, Case{99, {1.2, -0.2}}, Case{kNaN, {1.2, -0.2}}}) {
        SCOPED_TRACE(c.t);
        const auto at = track.position(c.t);
        ASSERT_TRUE(at);
        expectNear(*at, c.expected, 1e-12);
    }
    // Two samples at one time: the later one from that time on.
    expectNear(*track.position(2), {0.9, 0.9}, 0);
}

TEST(CameraStateRect, TheShownSquareStaysInsideTheFrame) {
    struct Case {
        CameraState state;
        Rect expected;
    };
    const Case cases[] = {
        {{2, {0.5, 0.5}}, {0.25, 0.25, 0.5, 0.5}},
        {{2, {0.05, 0.95}}, {0, 0.5, 0.5, 0.5}},
        {{1, {0.5, 0.5}}, {0, 0, 1, 1}},
        {{4, {0.9, 0.2}}, {0.75, 0.075, 0.25, 0.25}},
        {{0.5, {0.5, 0.5}}, {-1, -1, 2, 2}},  // the upper clamp comes last
    };
    for (const Case& c : cases) {
        const Rect r = c.state.visibleRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-12);
        EXPECT_NEAR(r.y, c.expected.y, 1e-12);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
    EXPECT_EQ(CameraState::full(), (CameraState{1, {0.5, 0.5}}));
}

TEST(CameraWeight, EasesInAndOutOverTheTransition) {
    const ZoomSegment z = zoom(2, 5, 2);
    struct Case {
        double t;
        std::optional<double> weight;
    };
    for (const Case& c : {Case{1.99, std::nullopt}, Case{2.0, 0}, Case{2.2, 0.5}, Case{2.4, 1}, Case{3.5, 1},
                          Case{4.6, 1}, Case{4.8, 0.5}, Case{5.0, 0}, Case{5.01, std::nullopt}}) {
        SCOPED_TRACE(c.t);
        const auto w = CameraPath::weight(z, c.t, 0.4);
        ASSERT_EQ(w.has_value(), c.weight.has_value());
        if (w) {
            EXPECT_NEAR(*w, *c.weight, 1e-9);
        }
    }
    // A 0.3 s zoom eases in over 0.15 s and straight out again.
    const ZoomSegment brief = zoom(2, 2.3, 2);
    EXPECT_NEAR(*CameraPath::weight(brief, 2.075, 0.4), 0.5, 1e-9);
    EXPECT_NEAR(*CameraPath::weight(brief, 2.15, 0.4), 1, 1e-9);
    EXPECT_LT(*CameraPath::weight(brief, 2.14, 0.4), 1);
    EXPECT_NEAR(*CameraPath::weight(brief, 2.225, 0.4), 0.5, 1e-9);
    // 0.05 s, its own or the style's, counts as 0.2 s.
    EXPECT_NEAR(*CameraPath::weight(zoom(2, 5, 2, 0.05), 2.1, 1), 0.5, 1e-9);
    EXPECT_NEAR(*CameraPath::weight(zoom(2, 5, 2), 2.1, 0.05), 0.5, 1e-9);
    // Its own transition before the style's.
    EXPECT_NEAR(*CameraPath::weight(zoom(2, 5, 2, 1.0), 2.5, 0.4), 0.5, 1e-9);

    // The frames carry the weight: 1 + w × (scale − 1).
    const CameraPath path({}, {z}, 6, 0.45, 0.4);
    for (const auto& [i, scale] : std::vector<std::pair<int, double>>{
             {119, 1}, {120, 1}, {132, 1.5}, {144, 2}, {200, 2}, {276, 2}, {288, 1.5}, {300, 1}, {301, 1}})
        EXPECT_NEAR(frame(path, i).scale, scale, 1e-9) << i;
}

TEST(CameraWinner, GreatestWeightThenGreatestScaleThenTheEarlierZoom) {
    // At 3 s: a settled zoom (weight 1) against one halfway in (weight 0.5) of a greater scale.
    {
        const CameraPath path({}, {zoom(2.8, 5, 3), zoom(0, 10, 1.5)}, 10, 0.45, 0.4);
        EXPECT_NEAR(path.state(3.0).scale, 1.5, 1e-9);
    }
    // Equal weights: the greater scale, wherever it stands in the list.
    for (bool reversed : {false, true}) {
        std::vector<ZoomSegment> zooms{zoom(0, 10, 1.5), zoom(0, 10, 2.5)};
        if (reversed) std::swap(zooms[0], zooms[1]);
        EXPECT_NEAR(CameraPath({}, zooms, 10, 0.45, 0.4).state(5).scale, 2.5, 1e-9);
    }
    // Equal weights and scales: the first in the list, seen in where the camera settles.
    for (bool reversed : {false, true}) {
        std::vector<ZoomSegment> zooms{fixed(0, 10, 2, Point{0.3, 0.3}), fixed(0, 10, 2, Point{0.7, 0.7})};
        if (reversed) std::swap(zooms[0], zooms[1]);
        const Point expected = reversed ? Point{0.7, 0.7} : Point{0.3, 0.3};
        expectNear(CameraPath({}, zooms, 10, 0.45, 0.4).state(5).center, expected, 1e-6);
    }
}

TEST(CameraAim, TheSpringChasesThePointerOrTheZoomsPointKeptInsideTheFrame) {
    CursorTrack track;
    track.samples = {{0, 0.2, 0.3}, {4, 0.2, 0.3}, {4.01, 0.95, 0.6}, {20, 0.95, 0.6}};

    // A fixed point at scale 2 is clamped to where a half-size square fits.
    expectNear(CameraPath(track, {fixed(0, 20, 2, Point{0.9, 0.1})}, 20, 0.45, 0.4).state(10).center, {0.75, 0.25}, 1e-6);
    // Without a point: where the pointer was when the zoom began.
    expectNear(CameraPath(track, {fixed(1, 20, 2, std::nullopt)}, 20, 0.45, 0.4).state(10).center, {0.25, 0.3}, 1e-6);
    // Following: the pointer, clamped.
    const CameraPath following(track, {zoom(0, 20, 2)}, 20, 0.45, 0.4);
    expectNear(following.state(3.5).center, {0.25, 0.3}, 1e-6);
    expectNear(following.state(10).center, {0.75, 0.6}, 1e-6);
    // The spring lags: just after the pointer jumped it is still on its way.
    EXPECT_LT(following.state(4.1).center.x, 0.5);
    // No samples: the middle.
    expectNear(CameraPath({}, {zoom(0, 20, 2)}, 20, 0.45, 0.4).state(10).center, {0.5, 0.5}, 1e-12);
    // No zooms: the whole frame, whatever the pointer does.
    const CameraPath idle(track, {}, 20, 0.45, 0.4);
    for (const CameraState& s : idle.frames()) ASSERT_EQ(s, CameraState::full());

    // follow 0 or below counts as 0.15; the faster spring settles sooner.
    EXPECT_DOUBLE_EQ(CameraPath::omega(0), 28);
    EXPECT_DOUBLE_EQ(CameraPath::omega(-1), 28);
    EXPECT_DOUBLE_EQ(CameraPath::omega(kNaN), 28);
    EXPECT_NEAR(CameraPath::omega(0.45), 9.333333, 1e-6);
    const CameraPath quick(track, {zoom(0, 20, 2)}, 20, 0, 0.4);
    EXPECT_GT(quick.state(4.2).center.x, following.state(4.2).center.x);
}

TEST(CameraSampling, FramesForTheDurationAndInterpolationBetweenThem) {
    struct Case {
        double duration;
        size_t frames;
        double kept;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 61, 1}, Case{0.01, 1, 0.01}, Case{2.5, 151, 2.5}, Case{-3, 1, -3},
                          Case{kNaN, 1, 0}, Case{kInf, 1, 0}, Case{-kInf, 1, 0}}) {
        SCOPED_TRACE(c.duration);
        const CameraPath path({}, {}, c.duration, 0.45, 1);
        EXPECT_EQ(path.frames().size(), c.frames);
        EXPECT_EQ(path.duration(), c.kept);
    }
    // A duration a hand-edited file could claim: a day's frames at most.
    EXPECT_EQ(CameraPath({}, {}, 1e12, 0.45, 1).frames().size(), size_t(CameraPath::maxFrames));

    EXPECT_EQ(CameraPath().state(3), CameraState::full());
    const CameraPath path({}, {zoom(0, 2, 3)}, 2, 0.45, 0.4);
    const CameraState& f0 = frame(path, 0);
    const CameraState& f1 = frame(path, 1);
    const CameraState half = path.state(1.0 / 120);
    EXPECT_NEAR(half.scale, (f0.scale + f1.scale) / 2, 1e-12);
    EXPECT_EQ(path.state(-1), f0);
    EXPECT_EQ(path.state(kNaN), f0);
    EXPECT_EQ(path.state(99), path.frames().back());
    EXPECT_EQ(path.state(kInf), path.frames().back());
    EXPECT_NEAR(path.state(0.25 + 1.0 / 240).scale, frame(path, 15).scale * 0.75 + frame(path, 16).scale * 0.25, 1e-12);
}

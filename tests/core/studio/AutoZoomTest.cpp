// The automatic zoom planner over small tracks: bursts, the lead and hold of each motion, the
// shortest zoom, merging, and the pointer's motion carrying a burst on. Transition 0.4 s and gap
// 2.4 s throughout, so a zoom lasts at least 1.4 s.

#include "core/studio/AutoZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto;

namespace {

constexpr double kTransition = 0.4;
constexpr double kGap = 2.4;

struct Span {
    double start, end;
};

// Samples every sixtieth of a second from 0 to `until`, at x(t), y 0.5.
std::vector<CursorSample> samples(double until, const std::function<double(double)>& x) {
    std::vector<CursorSample> out;
    for (int i = 0; i <= int(until * 60); ++i) {
        const double t = i / 60.0;
        out.push_back({t, x(t), 0.5});
    }
    return out;
}

std::vector<CursorSample> still(double until) {
    return samples(until, [](double) { return 0.3; });
}

}  // namespace

TEST(AutoZoom, PlansFromClicksAndKeysAsTheTableSays) {
    struct Case {
        const char* name;
        std::vector<double> clicks;
        std::vector<double> keys;
        std::vector<CursorSample> samples;
        double duration;
        ZoomMotion motion;
        std::vector<Span> expected;
        double scale = 1.8;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The pointer still until 2 s, then moving 0.04 per 0.2 s until 6 s, then still.
    const auto moving = samples(10, [](double t) { return t < 2 ? 0.1 : t < 6 ? 0.1 + 0.2 * (t - 2) : 0.9; });
    const Case cases[] = {
        {"nothing", {}, {}, still(20), 20, ZoomMotion::balanced, {}},
        {"only outside the recording", {-1, 20.5, nan}, {21}, still(20), 20, ZoomMotion::balanced, {}},
        {"a recording of one second", {0.5}, {}, still(1), 1.0, ZoomMotion::balanced, {}},
        {"just over one second", {0.5}, {}, still(1.01), 1.01, ZoomMotion::balanced, {{0, 1.01}}},
        {"one click, balanced", {5}, {}, still(20), 20, ZoomMotion::balanced, {{4.8, 6.6}}},
        {"roomy near the start", {0.1}, {}, still(20), 20, ZoomMotion::roomy, {{0, 2.1}}, 1.5},
        {"tight at the very end", {10}, {}, still(10), 10, ZoomMotion::tight, {{8.6, 10}}, 2.2},
        {"2.4 s apart: one burst", {1.0, 3.4}, {}, still(20), 20, ZoomMotion::balanced, {{0.8, 5.0}}},
        {"2.5 s apart: two that merge", {1.0, 3.5}, {}, still(20), 20, ZoomMotion::balanced, {{0.8, 5.1}}},
        {"3 s apart: two", {1.0, 4.0}, {}, still(20), 20, ZoomMotion::balanced, {{0.8, 2.6}, {3.8, 5.6}}},
        {"a key counts like a click", {}, {5}, still(20), 20, ZoomMotion::balanced, {{4.8, 6.6}}},
        {"keys and clicks in one burst", {3.4}, {1.0}, still(20), 20, ZoomMotion::balanced, {{0.8, 5.0}}},
        {"without samples", {5}, {}, {}, 20, ZoomMotion::balanced, {{4.8, 6.6}}},
        // The last moving probe is the one at about 5.8 s: 5.8 + 1.2 + 0.4.
        {"the pointer carries the burst on", {2}, {}, moving, 10, ZoomMotion::balanced, {{1.8, 7.4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorTrack track;
        track.samples = c.samples;
        for (double t : c.clicks) track.clicks.push_back({t, 0.4, 0.6, false});
        for (double t : c.keys) track.keys.push_back({t, "⌘S"});
        const auto zooms = AutoZoom::plan(track, c.duration, c.motion, kGap, kTransition);
        ASSERT_EQ(zooms.size(), c.expected.size());
        for (size_t i = 0; i < zooms.size(); ++i) {
            EXPECT_NEAR(zooms[i].start, c.expected[i].start, 1e-9) << i;
            EXPECT_NEAR(zooms[i].end, c.expected[i].end, 1e-9) << i;
            EXPECT_EQ(zooms[i].scale, c.scale);
            EXPECT_TRUE(zooms[i].isAuto);
            EXPECT_TRUE(zooms[i].followsCursor);
            EXPECT_FALSE(zooms[i].focus);
            EXPECT_FALSE(zooms[i].transition);
            EXPECT_FALSE(zooms[i].id.isNull());
        }
    }
}

TEST(AutoZoom, ARightClickCountsLikeALeftOneAndTheSameInputPlansTheSame) {
    CursorTrack left, right;
    left.samples = right.samples = samples(30, [](double t) { return 0.5 + 0.3 * std::sin(t); });
    for (double t : {1.0, 2.0, 7.5, 8.0, 15.0}) {
        left.clicks.push_back({t, 0.5, 0.5, false});
        right.clicks.push_back({t, 0.5, 0.5, true});
    }
    const auto a = AutoZoom::plan(left, 30, ZoomMotion::balanced, kGap, kTransition);
    const auto b = AutoZoom::plan(right, 30, ZoomMotion::balanced, kGap, kTransition);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].start, b[i].start);
        EXPECT_EQ(a[i].end, b[i].end);
        EXPECT_EQ(a[i].scale, b[i].scale);
        EXPECT_NE(a[i].id, b[i].id);
        // Ordered, at least 0.9 s apart.
        if (i > 0) {
            EXPECT_GE(a[i].start - a[i - 1].end, 0.9);
        }
    }
}

TEST(AutoZoom, ADurationThatIsNoNumberPlansNothing) {
    CursorTrack track;
    track.samples = still(5);
    track.clicks = {{2, 0.5, 0.5, false}};
    for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(AutoZoom::plan(track, d, ZoomMotion::balanced, kGap, kTransition).empty());
}

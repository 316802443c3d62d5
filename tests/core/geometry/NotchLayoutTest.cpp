#include "core/geometry/NotchLayout.h"

#include "ScreenFixtures.h"

#include <gtest/gtest.h>

using namespace velto;
using velto::test::notchedScreen;
using velto::test::plainScreen;
using P = NotchPresentation;

namespace {

// 1920 × 1080 main screen with no top bar (virtual notch 190 × 24, available width 1868), and a
// 1280 × 800 screen right of it with a 37-point bar (190 × 37, available width 1228).
const NotchMetrics wide = NotchGeometry::metrics(plainScreen(1, {0, 0, 1920, 1080}, 0, true));
const NotchMetrics small = NotchGeometry::metrics(plainScreen(2, {1920, 0, 1280, 800}, 37));
// 1512 × 982 with a 320 × 32 housing centred at x = 760.
const NotchMetrics notched = NotchGeometry::metrics(notchedScreen(3));

NotchLayoutContext context(const NotchMetrics& m, PanelSize size = PanelSize::regular) {
    NotchLayoutContext c;
    c.metrics = m;
    c.panelSize = size;
    return c;
}

const char* name(const P& p) {
    switch (p.kind()) {
    case P::Kind::collapsed: return "collapsed";
    case P::Kind::preview: return "preview";
    case P::Kind::expanded: return "expanded";
    case P::Kind::contextual: return p.context() == ContextKind::dropTarget ? "dropTarget" : "dropResult";
    }
    return "?";
}

}  // namespace

TEST(NotchLayout, OutlinesAndZonesOfEveryPresentationAndPanelSize) {
    struct Case {
        const NotchMetrics* screen;
        PanelSize size;
        P presentation;
        NotchShapeSpec shape;
        Rect frame, hover, drop;
    };
    const auto compact = PanelSize::compact, regular = PanelSize::regular, large = PanelSize::large;
    const Case cases[] = {
        // 1920 × 1080
        {&wide, regular, P::collapsed(), {{190, 24}, 6, 12, true, 0}, {859, 1056, 202, 24}, {849, 1050, 222, 30}, {779, 986, 362, 94}},
        {&wide, regular, P::preview(), {{420, 78}, 10, 22, true, 0}, {740, 1002, 440, 78}, {734, 996, 452, 90}, {660, 932, 600, 148}},
        {&wide, compact, P::expanded(), {{1040, 180}, 12, 28, true, 0}, {428, 900, 1064, 180}, {422, 894, 1076, 192}, {408, 880, 1104, 220}},
        {&wide, regular, P::expanded(), {{1160, 196}, 12, 28, true, 0}, {368, 884, 1184, 196}, {362, 878, 1196, 208}, {348, 864, 1224, 236}},
        {&wide, large, P::expanded(), {{1280, 216}, 12, 28, true, 0}, {308, 864, 1304, 216}, {302, 858, 1316, 228}, {288, 844, 1344, 256}},
        {&wide, compact, P::dropTarget(), {{1040, 180}, 12, 28, true, 0}, {428, 900, 1064, 180}, {422, 894, 1076, 192}, {408, 880, 1104, 220}},
        {&wide, large, P::dropTarget(), {{1280, 216}, 12, 28, true, 0}, {308, 864, 1304, 216}, {302, 858, 1316, 228}, {288, 844, 1344, 256}},
        {&wide, compact, P::dropResult(), {{1000, 202}, 12, 30, true, 0}, {448, 878, 1024, 202}, {442, 872, 1036, 214}, {428, 858, 1064, 242}},
        {&wide, regular, P::dropResult(), {{1120, 202}, 12, 30, true, 0}, {388, 878, 1144, 202}, {382, 872, 1156, 214}, {368, 858, 1184, 242}},
        {&wide, large, P::dropResult(), {{1240, 202}, 12, 30, true, 0}, {328, 878, 1264, 202}, {322, 872, 1276, 214}, {308, 858, 1304, 242}},
        // 1280 × 800, the large panel cut to the available 1228
        {&small, regular, P::collapsed(), {{190, 37}, 6, 12, true, 0}, {2459, 763, 202, 37}, {2449, 757, 222, 43}, {2379, 693, 362, 107}},
        {&small, regular, P::preview(), {{420, 91}, 10, 22, true, 0}, {2340, 709, 440, 91}, {2334, 703, 452, 103}, {2260, 639, 600, 161}},
        {&small, compact, P::expanded(), {{1040, 193}, 12, 28, true, 0}, {2028, 607, 1064, 193}, {2022, 601, 1076, 205}, {2008, 587, 1104, 233}},
        {&small, regular, P::expanded(), {{1160, 209}, 12, 28, true, 0}, {1968, 591, 1184, 209}, {1962, 585, 1196, 221}, {1948, 571, 1224, 249}},
        {&small, large, P::expanded(), {{1228, 229}, 12, 28, true, 0}, {1934, 571, 1252, 229}, {1928, 565, 1264, 241}, {1914, 551, 1292, 269}},
        {&small, regular, P::dropTarget(), {{1160, 209}, 12, 28, true, 0}, {1968, 591, 1184, 209}, {1962, 585, 1196, 221}, {1948, 571, 1224, 249}},
        {&small, compact, P::dropResult(), {{1000, 215}, 12, 30, true, 0}, {2048, 585, 1024, 215}, {2042, 579, 1036, 227}, {2028, 565, 1064, 255}},
        {&small, regular, P::dropResult(), {{1120, 215}, 12, 30, true, 0}, {1988, 585, 1144, 215}, {1982, 579, 1156, 227}, {1968, 565, 1184, 255}},
        {&small, large, P::dropResult(), {{1228, 215}, 12, 30, true, 0}, {1934, 585, 1252, 215}, {1928, 579, 1264, 227}, {1914, 565, 1292, 255}},
        // the camera housing: bottom corners of 10, hover widened by 4
        {&notched, regular, P::collapsed(), {{320, 32}, 6, 10, true, 0}, {594, 950, 332, 32}, {590, 944, 340, 38}, {514, 880, 492, 102}},
    };
    for (const auto& c : cases) {
        const auto ctx = context(*c.screen, c.size);
        const std::string what = std::string(name(c.presentation)) + " " + std::string(json::toRaw(c.size)) + " on " +
                                 std::to_string(int(c.screen->screenFrame.width));
        const auto shape = NotchLayout::shape(c.presentation, ctx);
        EXPECT_EQ(shape, c.shape) << what;
        EXPECT_EQ(NotchLayout::shapeFrame(shape, ctx), c.frame) << what;
        EXPECT_EQ(NotchLayout::hoverZone(c.presentation, ctx), c.hover) << what;
        EXPECT_EQ(NotchLayout::hoverTriggerZone(c.presentation, ctx), c.hover) << what;
        EXPECT_EQ(NotchLayout::dropZone(c.presentation, ctx), c.drop) << what;
    }
}

TEST(NotchLayout, CollapsedRowsDecideInOrder) {
    struct Case {
        const char* what;
        std::function<void(NotchLayoutContext&)> set;
        NotchShapeSpec expected;
    };
    const Case cases[] = {
        {"nothing", [](auto&) {}, {{190, 24}, 6, 12, true, 0}},
        {"large and small indicator: the large wins",
         [](auto& c) { c.hasLargeHUD = c.hasHUD = c.hasMailBanner = c.hasFeedback = true; }, {{420, 190}, 10, 30, true, 0}},
        {"small indicator over banner and feedback",
         [](auto& c) { c.hasHUD = c.hasMailBanner = c.hasFeedback = true; }, {{500, 76}, 8, 20, true, 0}},
        {"banner over feedback", [](auto& c) { c.hasMailBanner = c.hasFeedback = true; }, {{520, 150}, 10, 26, true, 0}},
        {"feedback over side content",
         [](auto& c) {
             c.hasFeedback = true;
             c.collapsedSides = CollapsedSides{40, 40};
         },
         {{300, 58}, 8, 18, true, 0}},
        {"sides 30 and 10 shift the outline left",
         [](auto& c) { c.collapsedSides = CollapsedSides{30, 10}; }, {{230, 24}, 6, 12, true, -10}},
        {"an offset of -2.5 rounds away from zero",
         [](auto& c) { c.collapsedSides = CollapsedSides{5, 0}; }, {{195, 24}, 6, 12, true, -3}},
        {"sides wider than the room are cut to it",
         [](auto& c) { c.collapsedSides = CollapsedSides{2000, 100}; }, {{1129, 24}, 6, 12, true, -370}},
        {"sides of zero count as none",
         [](auto& c) {
             c.hasLiveActivity = true;
             c.collapsedSides = CollapsedSides{0, 0};
         },
         {{270, 24}, 6, 12, true, 0}},
        {"live activity", [](auto& c) { c.hasLiveActivity = true; }, {{270, 24}, 6, 12, true, 0}},
        {"hidden style draws nothing", [](auto& c) { c.nonNotchStyle = NonNotchStyle::hidden; }, {{190, 24}, 6, 12, false, 0}},
        {"hidden style with live activity",
         [](auto& c) {
             c.nonNotchStyle = NonNotchStyle::hidden;
             c.hasLiveActivity = true;
         },
         {{270, 24}, 6, 12, true, 0}},
        {"hidden style with a feedback row",
         [](auto& c) {
             c.nonNotchStyle = NonNotchStyle::hidden;
             c.hasFeedback = true;
         },
         {{300, 58}, 8, 18, true, 0}},
        {"hidden style with side content",
         [](auto& c) {
             c.nonNotchStyle = NonNotchStyle::hidden;
             c.collapsedSides = CollapsedSides{40, 40};
         },
         {{270, 24}, 6, 12, true, 0}},
    };
    for (const auto& c : cases) {
        auto ctx = context(wide);
        c.set(ctx);
        EXPECT_EQ(NotchLayout::shape(P::collapsed(), ctx), c.expected) << c.what;
    }

    // A 37-point bar gives bottom corners of half its height, at most 12; a 20-point notch 10.
    EXPECT_EQ(NotchLayout::shape(P::collapsed(), context(small)).bottomRadius, 12);
    auto shallow = context(wide);
    shallow.metrics.notchSize.height = 20;
    EXPECT_EQ(NotchLayout::shape(P::collapsed(), shallow).bottomRadius, 10);
    // The hidden style never hides the camera housing.
    auto housing = context(notched);
    housing.nonNotchStyle = NonNotchStyle::hidden;
    EXPECT_TRUE(NotchLayout::shape(P::collapsed(), housing).isVisible);
}

TEST(NotchLayout, PreviewAndExpandedWidths) {
    auto strip = context(wide);
    strip.hasContextStrip = true;
    EXPECT_EQ(NotchLayout::shape(P::preview(), strip).coreSize, (Size{970, 78}));
    strip.metrics = small;
    EXPECT_EQ(NotchLayout::shape(P::preview(), strip).coreSize.width, 970);

    EXPECT_EQ(NotchLayout::minimumExpandedWidth(190), 670);
    EXPECT_EQ(NotchLayout::minimumExpandedWidth(190.5), 671);

    struct Case {
        std::optional<double> requested;
        double expanded;
    };
    const Case cases[] = {{std::nullopt, 1160}, {500, 670}, {900, 900}, {900.5, 901}, {670.4, 670}, {1500, 1160}};
    for (const auto& c : cases) {
        const auto ctx = context(wide).withExpandedContentWidth(c.requested);
        EXPECT_EQ(NotchLayout::shape(P::expanded(), ctx).coreSize.width, c.expanded) << c.requested.value_or(-1);
        // The drop target always takes the panel size's full width.
        EXPECT_EQ(NotchLayout::shape(P::dropTarget(), ctx).coreSize.width, 1160);
    }
}

TEST(NotchLayout, ScreenNarrowerThanTheNotchPlusMarginsKeepsEverythingToTheNotch) {
    // 230 - 52 < 190: the available width is the notch's.
    const auto ctx = context(NotchGeometry::metrics(plainScreen(9, {0, 0, 230, 700}, 24)));
    EXPECT_EQ(NotchLayout::shape(P::expanded(), ctx).coreSize.width, 190);
    EXPECT_EQ(NotchLayout::shape(P::preview(), ctx).coreSize.width, 190);
    EXPECT_EQ(NotchLayout::shape(P::dropResult(), ctx).coreSize.width, 190);
    auto sides = ctx;
    sides.collapsedSides = CollapsedSides{40, 10};
    EXPECT_EQ(NotchLayout::shape(P::collapsed(), sides), (NotchShapeSpec{{190, 24}, 6, 12, true, 0}));
}

TEST(NotchLayout, CanvasHoldsTheLargestOutlinesAndHangsFromTheTopEdge) {
    struct Case {
        const char* what;
        NotchLayoutContext ctx;
        Rect canvas;
    };
    const Case cases[] = {
        // The widest side content fills the available width, so the canvas takes the whole screen.
        {"1920 compact", context(wide, PanelSize::compact), {0, 814, 1920, 266}},
        {"1920 regular", context(wide, PanelSize::regular), {0, 814, 1920, 266}},
        {"1920 large", context(wide, PanelSize::large), {0, 800, 1920, 280}},
        {"1280 compact", context(small, PanelSize::compact), {1920, 521, 1280, 279}},
        {"1280 regular", context(small, PanelSize::regular), {1920, 521, 1280, 279}},
        {"1280 large", context(small, PanelSize::large), {1920, 507, 1280, 293}},
        // With the large indicator the collapsed outlines are all that indicator: the expanded
        // panel is the widest, 1184 + 128.
        {"1920 regular, large indicator", context(wide).withLargeHUD(true), {304, 814, 1312, 266}},
        {"1280 regular, large indicator", context(small).withLargeHUD(true), {1920, 521, 1280, 279}},
        // The housing is 4 points right of the screen's middle: a full-width canvas is kept inside.
        {"housing, regular", context(notched), {0, 708, 1512, 274}},
        {"housing, large indicator", context(notched).withLargeHUD(true), {104, 708, 1312, 274}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotchLayout::canvasFrame(c.ctx), c.canvas) << c.what;
        EXPECT_EQ(NotchLayout::canvasSize(c.ctx), c.canvas.size()) << c.what;
    }

    // A notch near either edge (hand-built) keeps its canvas inside the screen.
    auto nearLeft = context(notched).withLargeHUD(true);
    nearLeft.metrics.centerX = 300;
    EXPECT_EQ(NotchLayout::canvasFrame(nearLeft), (Rect{0, 708, 1312, 274}));
    auto nearRight = nearLeft;
    nearRight.metrics.centerX = 1300;
    EXPECT_EQ(NotchLayout::canvasFrame(nearRight), (Rect{200, 708, 1312, 274}));
}

TEST(NotchLayout, HiddenStyleLeavesAThinHoverBandAtTheTopEdge) {
    auto ctx = context(wide);
    ctx.nonNotchStyle = NonNotchStyle::hidden;
    EXPECT_EQ(NotchLayout::hoverZone(P::collapsed(), ctx), (Rect{865, 1074, 190, 6}));
    EXPECT_EQ(NotchLayout::hoverTriggerZone(P::collapsed(), ctx), (Rect{865, 1074, 190, 6}));
    ctx.hasLiveActivity = true;
    EXPECT_EQ(NotchLayout::hoverZone(P::collapsed(), ctx), (Rect{809, 1050, 302, 30}));
}

TEST(NotchLayout, TriggerZoneNarrowsToTheHousingBesideSideContentOrTheBanner) {
    auto sides = context(notched);
    sides.collapsedSides = CollapsedSides{40, 40};
    EXPECT_EQ(NotchLayout::hoverZone(P::collapsed(), sides), (Rect{550, 944, 420, 38}));
    EXPECT_EQ(NotchLayout::hoverTriggerZone(P::collapsed(), sides), (Rect{596, 944, 328, 38}));

    const auto banner = context(notched).withMailBanner(true);
    EXPECT_EQ(NotchLayout::hoverZone(P::collapsed(), banner), (Rect{486, 818, 548, 164}));
    EXPECT_EQ(NotchLayout::hoverTriggerZone(P::collapsed(), banner), (Rect{596, 944, 328, 38}));

    // Other presentations trigger over the whole hover zone.
    for (const auto& presentation : {P::preview(), P::expanded(), P::dropTarget(), P::dropResult()})
        EXPECT_EQ(NotchLayout::hoverTriggerZone(presentation, banner), NotchLayout::hoverZone(presentation, banner)) << name(presentation);
    // Beside the virtual notch the side band's keys and chevron are no trigger either, while the
    // outline is the side band's; a row under the notch (feedback, volume) takes the band's place
    // and the whole hover zone triggers again.
    struct Case {
        const char* what;
        std::function<void(NotchLayoutContext&)> set;
        bool narrowed;
    };
    const Case virtualCases[] = {
        {"keys on both sides", [](auto& c) { c.collapsedSides = CollapsedSides{40 + 2 * 32 + 12, 40 + 2 * 32 + 34}; }, true},
        {"the chevron alone", [](auto& c) { c.collapsedSides = CollapsedSides{0, 40}; }, true},
        {"ears and chevron", [](auto& c) { c.hasLiveActivity = true; c.collapsedSides = CollapsedSides{40, 40}; }, true},
        {"feedback over the band", [](auto& c) { c.hasFeedback = true; c.collapsedSides = CollapsedSides{40, 40}; }, false},
        {"volume over the band", [](auto& c) { c.hasHUD = true; c.collapsedSides = CollapsedSides{40, 40}; }, false},
        {"no side content", [](auto& c) { c.hasLiveActivity = true; }, false},
        {"sides of nothing", [](auto& c) { c.collapsedSides = CollapsedSides{0, 0}; }, false},
    };
    for (const auto& c : virtualCases) {
        auto ctx = context(wide);
        c.set(ctx);
        const Rect hover = NotchLayout::hoverZone(P::collapsed(), ctx);
        const Rect trigger = NotchLayout::hoverTriggerZone(P::collapsed(), ctx);
        if (c.narrowed) EXPECT_EQ(trigger, (Rect{861, hover.y, 198, hover.height})) << c.what;
        else EXPECT_EQ(trigger, hover) << c.what;
        // The hover zone still takes the pointer over the whole band, so its keys get their clicks.
        EXPECT_TRUE(hover.minX() <= trigger.minX() && trigger.maxX() <= hover.maxX() && hover.minY() <= trigger.minY() &&
                    trigger.maxY() <= hover.maxY())
            << c.what;
    }
    // The banner under the virtual notch leaves only the notch's band to open the panel.
    const double H = wide.notchSize.height;
    for (bool sides : {false, true}) {
        auto virtualBanner = context(wide).withMailBanner(true);
        if (sides) virtualBanner.collapsedSides = CollapsedSides{40, 40};
        EXPECT_EQ(NotchLayout::hoverTriggerZone(P::collapsed(), virtualBanner), (Rect{861, 1080 - H - 6, 198, H + 6}));
        EXPECT_GT(NotchLayout::hoverZone(P::collapsed(), virtualBanner).height, 126);
    }
}

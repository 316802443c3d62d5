// The frame renderer on a 1920 × 1080 canvas with a 1920 × 1080 source and the default style: the
// video rectangle, its shadow, the pointer, rings, press dip and key badge in canvas pixels (y up),
// and the pixels of a zoomed frame.

#include "system/studio/StudioRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace velto;

namespace {

const QSizeF kSource(1920, 1080);
// The pointer unit at camera scale 1: V's height over 1080.
const double kUnit = 952.0 / 1080;

// A project of 20 s without a source size (so a 1920 × 1080 canvas), its pointer resting at
// (x, y) of the recorded area, and the given clicks, keys and zooms (none planned).
StudioProject project(Point pointer, std::vector<ClickEvent> clicks = {}, std::vector<TrackKeyEvent> keys = {},
                      std::vector<ZoomSegment> zooms = {}) {
    CursorTrack track;
    for (int i = 0; i <= 20 * 60; ++i) track.samples.push_back({i / 60.0, pointer.x, pointer.y});
    track.clicks = std::move(clicks);
    track.keys = std::move(keys);
    StudioProject p(QUuid::createUuid(), "/v/a.mov", 20, std::move(track), StudioStyle(),
                    QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    p.zooms = std::move(zooms);
    return p;
}

ZoomSegment zoom(double start, double end, double scale, Point focus) {
    return {QUuid::createUuid(), start, end, scale, false, false, focus, std::nullopt};
}

}  // namespace

TEST(StudioFrame, TheVideoSitsInsideThePaddingWithItsCornersAndShadow) {
    const StudioRenderer renderer(project({0.5, 0.5}), 1);
    EXPECT_EQ(renderer.canvas(), QSize(1920, 1080));
    const auto plan = renderer.plan(kSource, 3);
    EXPECT_EQ(plan.video, (Rect{115, 64, 1690, 952}));
    EXPECT_NEAR(plan.cornerRadius, 19.04, 1e-9);

    struct Case {
        StudioShadow shadow;
        double sigma, offset, opacity;
    };
    for (const Case& c : {Case{StudioShadow::soft, 9, 6.3, 0.28}, Case{StudioShadow::medium, 17, 11.9, 0.42},
                          Case{StudioShadow::strong, 27, 18.9, 0.6}}) {
        const auto look = StudioRenderer::shadowLook(c.shadow, 1080);
        ASSERT_TRUE(look);
        EXPECT_NEAR(look->sigma, c.sigma, 1e-9);
        EXPECT_NEAR(look->offset, c.offset, 1e-9);
        EXPECT_EQ(look->opacity, c.opacity);
    }
    EXPECT_FALSE(StudioRenderer::shadowLook(StudioShadow::none, 1080));
    EXPECT_NEAR(StudioRenderer::shadowLook(StudioShadow::medium, 2160)->sigma, 34, 1e-9);

    // Other sources and canvases: a tall source is fitted by height; at factor 2 everything doubles.
    EXPECT_EQ(renderer.videoRect(QSizeF(1080, 1920)), (Rect{692, 64, 536, 952}));  // 534.6 wide at 692.7
    const StudioRenderer uhd(project({0.5, 0.5}), 2);
    EXPECT_EQ(uhd.canvas(), QSize(3840, 2160));
    EXPECT_EQ(uhd.plan(kSource, 3).video, (Rect{230, 129, 3380, 1902}));
}

TEST(StudioFrame, ThePointerGrowsWithTheZoomAndDipsAfterAClick) {
    StudioProject p = project({0.5, 0.5}, {{4, 0.5, 0.5, false}}, {}, {zoom(10, 16, 2, {0.5, 0.5})});
    const StudioRenderer renderer(p, 1);
    const double full = 30 * kUnit * 1.4;
    EXPECT_NEAR(full, 37.02, 0.01);
    struct Case {
        double t;
        double size;
    };
    const Case cases[] = {
        {3.9, full}, {4.0, full}, {4.11, 0.82 * full}, {4.055, full * (1 - 0.18 * std::sin(M_PI / 4))},
        {4.22, full}, {5, full}, {13, full * std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        const auto plan = renderer.plan(kSource, c.t);
        ASSERT_TRUE(plan.pointer) << c.t;
        EXPECT_NEAR(plan.pointer->rect.width, c.size, 1e-6) << c.t;
        EXPECT_EQ(plan.pointer->rect.width, plan.pointer->rect.height);
    }
    EXPECT_NEAR(renderer.plan(kSource, 13).pointer->rect.width, 52.36, 0.01);
    // The tip lies on the pointer's position: the middle of V at scale 1.
    const auto resting = renderer.plan(kSource, 3).pointer->rect;
    EXPECT_NEAR(resting.x + 0.08 * full, 115 + 1690 / 2.0, 1e-9);
    EXPECT_NEAR(resting.y + 0.96 * full, 64 + 952 / 2.0, 1e-9);

    p.style.cursorPress = false;
    EXPECT_NEAR(StudioRenderer(p, 1).plan(kSource, 4.11).pointer->rect.width, full, 1e-9);
    p.style.cursor = StudioCursorStyle::touch;
    const auto touch = StudioRenderer(p, 1).plan(kSource, 3).pointer->rect;
    EXPECT_NEAR(touch.x + touch.width / 2, 115 + 1690 / 2.0, 1e-9);
}

TEST(StudioFrame, ClickRingsGrowAndFadeForHalfASecond) {
    const StudioRenderer renderer(project({0.5, 0.5}, {{4, 0.25, 0.75, false}, {4.1, 0.5, 0.5, true}}), 1);
    const auto at = renderer.plan(kSource, 4);
    ASSERT_EQ(at.rings.size(), 1u);
    EXPECT_NEAR(at.rings[0].rect.width, 22.21, 0.01);
    EXPECT_EQ(at.rings[0].opacity, 1);
    // Centred on the click, mapped with y from the top.
    EXPECT_NEAR(at.rings[0].rect.x + at.rings[0].rect.width / 2, 115 + 0.25 * 1690, 1e-9);
    EXPECT_NEAR(at.rings[0].rect.y + at.rings[0].rect.height / 2, 64 + 0.25 * 952, 1e-9);

    const auto half = renderer.plan(kSource, 4.275);
    ASSERT_EQ(half.rings.size(), 2u);  // oldest first; the right click draws one too
    EXPECT_NEAR(half.rings[0].rect.width, 63.5 * kUnit * 1.4, 1e-6);
    EXPECT_NEAR(half.rings[0].opacity, 0.5, 1e-9);
    EXPECT_EQ(renderer.plan(kSource, 4.55).rings.size(), 1u);
    EXPECT_TRUE(renderer.plan(kSource, 4.65).rings.empty());
}

TEST(StudioFrame, OffTheVideoNoPointerButRingsAndWithoutItNeither) {
    // 50 px left of V.
    const double outside = -50.0 / 1690;
    const StudioRenderer away(project({outside, 0.5}, {{4, outside, 0.5, false}}), 1);
    const auto plan = away.plan(kSource, 4.1);
    EXPECT_FALSE(plan.pointer);
    EXPECT_EQ(plan.rings.size(), 1u);
    // 39 px away it is still drawn.
    EXPECT_TRUE(StudioRenderer(project({-39.0 / 1690, 0.5}), 1).plan(kSource, 4.1).pointer);

    StudioProject hidden = project({0.5, 0.5}, {{4, 0.5, 0.5, false}}, {{4, "⌘K"}});
    hidden.style.cursor = StudioCursorStyle::hidden;
    hidden.style.showKeys = true;
    const auto none = StudioRenderer(hidden, 1).plan(kSource, 4.1);
    EXPECT_FALSE(none.pointer);
    EXPECT_TRUE(none.rings.empty());
    EXPECT_TRUE(none.badge);

    StudioProject still = project({0.5, 0.5}, {{4, 0.5, 0.5, false}});
    still.track = SharedTrack(CursorTrack{{}, still.track->clicks, {}});
    const auto empty = StudioRenderer(still, 1).plan(kSource, 4.1);
    EXPECT_FALSE(empty.pointer);
    EXPECT_TRUE(empty.rings.empty());
}

TEST(StudioFrame, OneKeyBadgeFadesInAndOutNearTheBottom) {
    StudioProject p = project({0.5, 0.5}, {}, {{2, "⌘C"}, {2.5, "⌘V"}});
    p.style.showKeys = true;
    const StudioRenderer renderer(p, 1);
    struct Case {
        double t;
        const char* label;
        double opacity;
    };
    const Case cases[] = {
        {1.9, nullptr, 0},
        {2.2, "⌘C", 1},
        {2.5, "⌘V", 0},
        {2.5 + 0.06 * 1.3, "⌘V", 0.5},
        {2.5 + 0.12 * 1.3, "⌘V", 1},
        {2.5 + 0.8 * 1.3, "⌘V", 1},
        {2.5 + 0.9 * 1.3, "⌘V", 0.5},
        {3.8, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto plan = renderer.plan(kSource, c.t);
        if (!c.label) {
            EXPECT_FALSE(plan.badge);
            continue;
        }
        ASSERT_TRUE(plan.badge);
        EXPECT_EQ(plan.badgeLabel, QString::fromUtf8(c.label));
        EXPECT_NEAR(plan.badge->opacity, c.opacity, 1e-9);
        EXPECT_NEAR(plan.badgeHeight, 64.8, 1e-9);
        EXPECT_EQ(plan.badge->rect.height, 64);
        EXPECT_NEAR(plan.badge->rect.y, 75.6, 1e-9);
        EXPECT_NEAR(plan.badge->rect.x + plan.badge->rect.width / 2, 960, 1e-9);
    }
    p.style.showKeys = false;
    EXPECT_FALSE(StudioRenderer(p, 1).plan(kSource, 2.2).badge);
}

TEST(StudioFrame, AZoomedFrameShowsOnlyTheCamerasSquareEdgeToEdge) {
    // Four quadrants: red, green above blue, yellow.
    QImage source(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            source.setPixel(x, y, x < 960 ? (y < 540 ? qRgb(220, 0, 0) : qRgb(0, 0, 220))
                                          : (y < 540 ? qRgb(0, 200, 0) : qRgb(230, 230, 0)));
    StudioProject p = project({0.5, 0.5}, {}, {}, {zoom(10, 16, 2, {0.1, 0.1})});
    p.style.cursor = StudioCursorStyle::hidden;
    p.style.background = StudioBackground::color("#ffffff");
    const StudioRenderer renderer(p, 1);
    const QImage still = renderer.render(source, 3);
    const QImage zoomed = renderer.render(source, 13);
    ASSERT_EQ(zoomed.size(), QSize(1920, 1080));
    ASSERT_EQ(still.size(), QSize(1920, 1080));
    const Rect visible = renderer.plan(kSource, 13).visible;
    EXPECT_NEAR(visible.x, 0, 1e-6);
    EXPECT_NEAR(visible.y, 0, 1e-6);
    EXPECT_EQ(visible.width, 0.5);

    // V spans x 115…1804, rows 64…1015 (y down).
    const auto at = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xffffff; };
    for (const QPoint q : {QPoint(116 + 20, 65 + 20), QPoint(1803 - 20, 65 + 20), QPoint(960, 540),
                           QPoint(116 + 20, 1015 - 20), QPoint(1803 - 20, 1015 - 20), QPoint(116, 540), QPoint(1803, 540),
                           QPoint(960, 64), QPoint(960, 1014)})
        EXPECT_EQ(at(zoomed, q.x(), q.y()), 0xdc0000u) << q.x() << "," << q.y();
    // V's last row lies within a pixel of the square's edge: the filter may lend it a little of
    // what lies beyond, never the background.
    EXPECT_GT(qRed(zoomed.pixel(960, 1015)), 150);
    EXPECT_LT(qGreen(zoomed.pixel(960, 1015)), 20);
    // Unzoomed, the quadrants meet in the middle of V; outside V the background.
    EXPECT_EQ(at(still, 500, 300), 0xdc0000u);
    EXPECT_EQ(at(still, 1500, 800), 0xe6e600u);
    EXPECT_EQ(at(still, 1500, 300), 0x00c800u);
    EXPECT_EQ(at(still, 50, 540), 0xffffffu);
    // The rounded corner shows what lies under it (the light background, a little shadow), and
    // the shadow darkens below V more than above it.
    EXPECT_GT(qGreen(still.pixel(115, 64)), 200);
    EXPECT_GT(qBlue(still.pixel(115, 64)), 200);
    EXPECT_LT(qRed(still.pixel(960, 1030)), 240);
    EXPECT_GT(qRed(still.pixel(960, 49)), qRed(still.pixel(960, 1030)));
    EXPECT_EQ(qRed(still.pixel(960, 5)), 255);
    EXPECT_EQ(qAlpha(still.pixel(960, 1030)), 255);
}

TEST(StudioFrame, FramesRenderedOnSeveralThreadsMatchOneByOne) {
    QImage source(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) source.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    StudioProject p = project({0.3, 0.6}, {{2, 0.3, 0.6, false}}, {{2, "⌃C"}}, {zoom(1, 5, 1.8, {0.3, 0.6})});
    p.style.showKeys = true;
    const StudioRenderer renderer(p, 0.5);
    const std::vector<double> times{0.5, 1.5, 2.05, 2.3, 3, 4.5};
    std::vector<QImage> alone;
    for (double t : times) alone.push_back(renderer.render(source, t));
    std::vector<QImage> together(times.size());
    std::vector<std::thread> threads;
    const StudioRenderer copy = renderer;
    for (size_t i = 0; i < times.size(); ++i)
        threads.emplace_back([&, i] { together[i] = (i % 2 ? copy : renderer).render(source, times[i]); });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(together[i], alone[i]) << times[i];
}

TEST(StudioFrame, ValuesNoControlMakesStillGiveAFrame) {
    StudioProject p = project({0.5, 0.5}, {}, {}, {zoom(1, 5, 0, {0.5, 0.5})});
    p.style.padding = 0.7;
    p.style.cursorScale = std::numeric_limits<double>::infinity();
    p.style.cornerRadius = -3;
    const StudioRenderer renderer(p, 1);
    EXPECT_GT(renderer.canvas().height(), 0);
    const auto plan = renderer.plan(kSource, 3);
    EXPECT_GE(plan.video.width, 1);
    EXPECT_TRUE(std::isfinite(plan.visible.x) && plan.visible.width > 0);
    const QImage frame = renderer.render(QImage(64, 36, QImage::Format_RGB32), 3);
    EXPECT_EQ(frame.size(), renderer.canvas());
}

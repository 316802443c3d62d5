// The studio project model: the enumerations' stored names and numbers, the output canvas, a new
// project, regenerating the automatic zooms and equality.

#include "core/studio/AutoZoom.h"
#include "core/studio/StudioProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

CursorTrack clicksAt(std::initializer_list<double> times) {
    CursorTrack track;
    for (double t : times) track.clicks.push_back({t, 0.5, 0.5, false});
    return track;
}

StudioProject projectOf(CursorTrack track, double duration, double transition = 0.4) {
    StudioStyle style;
    style.transition = transition;
    return StudioProject(QUuid::createUuid(), "/v/gravação.mov", duration, std::move(track), style,
                         QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
}

ZoomSegment manual(double start, double end) {
    return {QUuid::createUuid(), start, end, 2.0, false, true, std::nullopt, std::nullopt};
}

template <class E>
std::vector<std::string_view> rawNames() {
    std::vector<std::string_view> out;
    for (const auto& [value, raw] : json::EnumTable<E>::entries) out.push_back(raw);
    return out;
}

}  // namespace

TEST(StudioEnumerations, EachReadsItsCaseNamesAndNothingElse) {
    EXPECT_EQ(rawNames<ZoomMotion>(), (std::vector<std::string_view>{"roomy", "balanced", "tight"}));
    EXPECT_EQ(rawNames<StudioShadow>(), (std::vector<std::string_view>{"none", "soft", "medium", "strong"}));
    EXPECT_EQ(rawNames<StudioCursorStyle>(), (std::vector<std::string_view>{"macOS", "rounded", "touch", "hidden"}));
    EXPECT_EQ(rawNames<StudioAspect>(), (std::vector<std::string_view>{"horizontal", "vertical", "square"}));
    EXPECT_EQ(rawNames<StudioResolution>(), (std::vector<std::string_view>{"fullHD", "uhd"}));
    // Titles are not stored forms, and case matters.
    EXPECT_FALSE(json::fromRaw<StudioResolution>("4K"));
    EXPECT_FALSE(json::fromRaw<StudioResolution>("1080p"));
    EXPECT_FALSE(json::fromRaw<ZoomMotion>("Balanced"));
    EXPECT_FALSE(json::fromRaw<StudioShadow>("Média"));
    EXPECT_FALSE(json::fromRaw<StudioCursorStyle>("macos"));
    EXPECT_EQ(json::fromRaw<StudioAspect>("square"), StudioAspect::square);
}

TEST(StudioEnumerations, TitlesAndNumbersTheEditorAndRendererRead) {
    struct Motion {
        ZoomMotion motion;
        const char* title;
        const char* detail;
        double scale, lead, hold;
    };
    for (const Motion& m : {Motion{ZoomMotion::roomy, "Folgado", "Mostra mais em volta e segura mais tempo para ler.", 1.5, 0.3, 1.6},
                            Motion{ZoomMotion::balanced, "Equilibrado", "Bom para a maioria das demonstrações.", 1.8, 0.2, 1.2},
                            Motion{ZoomMotion::tight, "Próximo", "Bem perto da ação; ideal para detalhes pequenos.", 2.2, 0.15, 0.9}}) {
        EXPECT_EQ(zoomMotion::title(m.motion), QString::fromUtf8(m.title));
        EXPECT_EQ(zoomMotion::detail(m.motion), QString::fromUtf8(m.detail));
        EXPECT_EQ(zoomMotion::scale(m.motion), m.scale);
        EXPECT_EQ(AutoZoom::lead(m.motion), m.lead);
        EXPECT_EQ(AutoZoom::hold(m.motion), m.hold);
    }
    struct Shadow {
        StudioShadow shadow;
        const char* title;
        double radius, opacity;
    };
    for (const Shadow& s : {Shadow{StudioShadow::none, "Sem", 0, 0}, Shadow{StudioShadow::soft, "Suave", 18, 0.28},
                            Shadow{StudioShadow::medium, "Média", 34, 0.42}, Shadow{StudioShadow::strong, "Forte", 54, 0.6}}) {
        EXPECT_EQ(studioShadow::title(s.shadow), QString::fromUtf8(s.title));
        EXPECT_EQ(studioShadow::radius(s.shadow), s.radius);
        EXPECT_EQ(studioShadow::opacity(s.shadow), s.opacity);
    }
    QStringList cursors, aspects, resolutions;
    for (auto c : allStudioCursorStyles) cursors << studioCursorStyle::title(c);
    for (auto a : allStudioAspects) aspects << studioAspect::title(a);
    for (auto r : allStudioResolutions) resolutions << studioResolution::title(r);
    EXPECT_EQ(cursors, (QStringList{"Sistema", "Arredondado", "Toque", "Esconder"}));
    EXPECT_EQ(aspects, (QStringList{"Horizontal", "Vertical", "Quadrado"}));
    EXPECT_EQ(resolutions, (QStringList{"1080p", "4K"}));
    EXPECT_EQ(studioResolution::factor(StudioResolution::fullHD), 1);
    EXPECT_EQ(studioResolution::factor(StudioResolution::uhd), 2);
}

TEST(StudioCanvas, HorizontalFitsTheSourceWithAnEvenHeightOthersKeepTheirSize) {
    struct Case {
        StudioAspect aspect;
        std::optional<Size> source;
        double padding, factor;
        Size canvas;
    };
    const Case cases[] = {
        {StudioAspect::horizontal, Size{1920, 1080}, 0.06, 1, {1920, 1140}},  // 1139.8 → 1140
        {StudioAspect::horizontal, Size{1920, 1080}, 0.06, 2, {3840, 2280}},
        {StudioAspect::horizontal, Size{2880, 1800}, 0.06, 1, {1920, 1256}},  // 1256.5 → 1256, even
        {StudioAspect::horizontal, Size{1440, 900}, 0, 1, {1920, 1200}},
        {StudioAspect::horizontal, Size{1080, 1920}, 0.06, 1, {1920, 3122}},  // a tall source: a tall canvas
        {StudioAspect::horizontal, std::nullopt, 0.06, 1, {1920, 1080}},
        {StudioAspect::horizontal, Size{0, 1080}, 0.06, 2, {3840, 2160}},
        {StudioAspect::horizontal, Size{1920, 0}, 0.06, 1, {1920, 1080}},
        {StudioAspect::horizontal, Size{-1920, -1080}, 0.06, 1, {1920, 1080}},
        {StudioAspect::horizontal, Size{kNaN, 1080}, 0.06, 1, {1920, 1080}},
        {StudioAspect::vertical, Size{1920, 1080}, 0.06, 1, {1080, 1920}},
        {StudioAspect::vertical, std::nullopt, 0.2, 2, {2160, 3840}},
        {StudioAspect::square, Size{2880, 1800}, 0.1, 1, {1440, 1440}},
        {StudioAspect::square, std::nullopt, 0, 2, {2880, 2880}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << json::toRaw(c.aspect) << " "
                                        << (c.source ? c.source->width : -1) << "x" << (c.source ? c.source->height : -1)
                                        << " p" << c.padding << " f" << c.factor);
        EXPECT_EQ(studioAspect::canvas(c.aspect, c.source, c.padding, c.factor), c.canvas);
    }
    StudioProject project;
    project.sourceSize = Size{1920, 1080};
    EXPECT_EQ(project.canvas(2), (Size{3840, 2280}));
    project.style.aspect = StudioAspect::square;
    EXPECT_EQ(project.canvas(1), (Size{1440, 1440}));
}

TEST(StudioProjectModel, ANewProjectCoversTheWholeVideoWithThePlannersZooms) {
    const CursorTrack track = clicksAt({1.0, 4.0, 9.0});
    const StudioProject p = projectOf(track, 12.5);
    EXPECT_EQ(p.videoPath, "/v/gravação.mov");
    EXPECT_EQ(p.videoURL(), QUrl::fromLocalFile("/v/gravação.mov"));
    EXPECT_FALSE(p.sourceSize);
    EXPECT_EQ(p.trimStart, 0);
    EXPECT_EQ(p.trimEnd, 12.5);
    EXPECT_EQ(p.track.get(), track);
    const auto planned = AutoZoom::plan(track, 12.5, ZoomMotion::balanced, 2.4, 0.4);
    ASSERT_EQ(p.zooms.size(), 3u);
    ASSERT_EQ(planned.size(), 3u);
    for (size_t i = 0; i < planned.size(); ++i) {
        EXPECT_EQ(p.zooms[i].start, planned[i].start);
        EXPECT_EQ(p.zooms[i].end, planned[i].end);
        EXPECT_EQ(p.zooms[i].scale, planned[i].scale);
        EXPECT_TRUE(p.zooms[i].isAuto);
    }
}

TEST(StudioProjectModel, NumbersEnterFinite) {
    CursorTrack track = clicksAt({2.0, kNaN});
    track.samples = {{0, 0.1, 0.1}, {kNaN, 0.2, 0.2}, {1, kInf, 0.3}, {2, 0.4, 0.4}};
    track.keys = {{-kInf, "⌘K"}, {3, "⌃C"}};
    for (const double bad : {kNaN, kInf, -kInf}) {
        const StudioProject p = projectOf(track, bad);
        EXPECT_EQ(p.duration, 0);
        EXPECT_EQ(p.trimEnd, 0);
        EXPECT_TRUE(p.zooms.empty());
    }
    const StudioProject p = projectOf(track, 10);
    EXPECT_EQ(p.track->samples, (std::vector<CursorSample>{{0, 0.1, 0.1}, {2, 0.4, 0.4}}));
    EXPECT_EQ(p.track->clicks, (std::vector<ClickEvent>{{2.0, 0.5, 0.5, false}}));
    EXPECT_EQ(p.track->keys, (std::vector<TrackKeyEvent>{{3, "⌃C"}}));
    StudioProject edited = p;
    EXPECT_EQ(edited.makeFinite(), 0);
    EXPECT_EQ(edited, p);
    edited.trimEnd = kNaN;
    edited.zooms.at(0).focus = Point{kInf, 0.5};
    edited.style.follow = -kInf;
    EXPECT_EQ(edited.makeFinite(), 3);
    EXPECT_EQ(edited.trimEnd, 0);
    EXPECT_EQ(edited.zooms.at(0).focus, (Point{0, 0.5}));
    EXPECT_EQ(edited.style.follow, 0);
}

TEST(StudioProjectModel, RegeneratingKeepsTheUsersZoomsAndDropsPlannedOnesThatOverlapThem) {
    // Balanced, transition 0.6: a click at 4.2 s plans 4–6 s, one at 5.2 s plans 5–7 s.
    struct Case {
        double click;
        bool plannedKept;
    };
    for (const Case& c : {Case{4.2, false}, Case{5.2, true}}) {
        SCOPED_TRACE(c.click);
        StudioProject p = projectOf(clicksAt({c.click}), 20, 0.6);
        ASSERT_EQ(p.zooms.size(), 1u);
        EXPECT_NEAR(p.zooms[0].start, c.click - 0.2, 1e-12);
        EXPECT_NEAR(p.zooms[0].end, c.click + 1.8, 1e-12);
        const ZoomSegment mine = manual(3, 5);
        p.zooms.push_back(mine);
        p.regenerateAutoZooms();
        ASSERT_EQ(p.zooms.size(), c.plannedKept ? 2u : 1u);
        EXPECT_EQ(p.zooms[0], mine);
        if (c.plannedKept) {
            EXPECT_TRUE(p.zooms[1].isAuto);
        }
    }

    // Equal starts: the user's zoom first; each group keeps its order; planned ids are new.
    StudioProject p = projectOf(clicksAt({2.0, 9.0}), 20);
    ASSERT_EQ(p.zooms.size(), 2u);
    const std::vector<ZoomSegment> before = p.zooms;
    const ZoomSegment late = manual(15, 16);
    const ZoomSegment atPlannedStart = manual(before[1].start, before[1].start);  // touches, no overlap
    p.zooms = {late, before[1], atPlannedStart, before[0]};
    p.regenerateAutoZooms();
    ASSERT_EQ(p.zooms.size(), 4u);
    EXPECT_EQ(p.zooms[0].start, before[0].start);
    EXPECT_EQ(p.zooms[1], atPlannedStart);
    EXPECT_EQ(p.zooms[2].start, before[1].start);
    EXPECT_EQ(p.zooms[3], late);
    EXPECT_NE(p.zooms[0].id, before[0].id);
    EXPECT_NE(p.zooms[2].id, before[1].id);

    // Twice in a row: the same starts, ends and scales, new ids for the planned ones only.
    const std::vector<ZoomSegment> first = p.zooms;
    p.regenerateAutoZooms();
    ASSERT_EQ(p.zooms.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(p.zooms[i].start, first[i].start);
        EXPECT_EQ(p.zooms[i].end, first[i].end);
        EXPECT_EQ(p.zooms[i].scale, first[i].scale);
        EXPECT_EQ(p.zooms[i].id == first[i].id, !first[i].isAuto) << i;
    }
}

TEST(StudioProjectModel, EqualityIsFieldByFieldAndTracksCompareByContent) {
    const StudioProject a = projectOf(clicksAt({2.0}), 10);
    StudioProject b = a;
    EXPECT_EQ(a, b);
    b.zooms[0].followsCursor = false;
    EXPECT_NE(a, b);
    b = a;
    b.style.background = StudioBackground::gradient(1);
    EXPECT_NE(a, b);
    b = a;
    b.style.background = StudioBackground::color("#000000");
    EXPECT_NE(a, b);
    b = a;
    b.sourceSize = Size{1920, 1080};
    EXPECT_NE(a, b);
    // A copy shares the track; an equal track made apart is equal all the same.
    b = a;
    EXPECT_EQ(&b.track.get(), &a.track.get());
    b.track = SharedTrack(clicksAt({2.0}));
    EXPECT_EQ(a, b);
    b.track = SharedTrack(clicksAt({2.5}));
    EXPECT_NE(a, b);
    EXPECT_EQ(SharedTrack(), SharedTrack(CursorTrack{}));
}

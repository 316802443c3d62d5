// The studio editor's texts and view rules, as tables: clock, percent and factor texts, the
// cursor-response words, zoom counts, the export summary, the proposed name, the ruler and the
// timeline's mapping.

#include "ui/studio/StudioListing.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace velto;
namespace L = velto::studio_listing;

namespace {

StudioProject project(double duration) {
    return StudioProject(QUuid::createUuid(), QStringLiteral("/v/Demo.final.mov"), duration, CursorTrack{}, StudioStyle(),
                         QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
}

}  // namespace

TEST(StudioListing, ValueTextsUseAPointWhateverTheLocale) {
    // A locale with a decimal comma must not leak into the texts.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    struct Case {
        QString text, expected;
    };
    const Case cases[] = {
        {L::clock(3725.5), QStringLiteral("62:05.5")}, {L::clock(0), QStringLiteral("0:00.0")},
        {L::clock(5.3), QStringLiteral("0:05.3")},     {L::clock(65.4), QStringLiteral("1:05.4")},
        {L::clock(600), QStringLiteral("10:00.0")},    {L::clock(59.96), QStringLiteral("0:60.0")},
        {L::percent(0.069), QStringLiteral("6%")},     {L::percent(0.2), QStringLiteral("20%")},
        {L::percent(1.5), QStringLiteral("150%")},     {L::percent(0.999), QStringLiteral("99%")},
        {L::percent(0.426), QStringLiteral("42%")},    {L::percent(1), QStringLiteral("100%")},
        {L::factor(1.4), QStringLiteral("1.4×")},      {L::factor(3), QStringLiteral("3.0×")},
        {L::seconds(0.75), QStringLiteral("0.8 s")},   {L::seconds(2.2), QStringLiteral("2.2 s")},
        {L::playheadText(65.3, 92), QStringLiteral("1:05.3 / 1:32.0")},
        {L::playheadText(2.5, 60), QStringLiteral("0:02.5 / 1:00.0")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(StudioListing, CursorResponseWords) {
    const std::pair<double, const char*> cases[] = {
        {0.15, "Rápida"}, {0.3499, "Rápida"}, {0.35, "Equilibrada"}, {0.6999, "Equilibrada"}, {0.7, "Suave"}, {1.2, "Suave"}};
    for (const auto& [value, word] : cases) EXPECT_EQ(L::followWord(value), QString::fromUtf8(word)) << value;
}

TEST(StudioListing, ZoomCountTitles) {
    EXPECT_EQ(L::zoomCountTitle(0), QStringLiteral("0 zooms no vídeo"));
    EXPECT_EQ(L::zoomCountTitle(1), QStringLiteral("1 zoom no vídeo"));
    EXPECT_EQ(L::zoomCountTitle(4), QStringLiteral("4 zooms no vídeo"));
}

TEST(StudioListing, ExportSummaryLine) {
    struct Case {
        StudioAspect aspect;
        StudioResolution resolution;
        std::int64_t fps;
        double trimStart, trimEnd;
        const char* expected;
    };
    const Case cases[] = {
        {StudioAspect::horizontal, StudioResolution::uhd, 60, 0, 42, "3840 × 2160 · 60 fps · MP4 (H.264) · 42 s"},
        {StudioAspect::horizontal, StudioResolution::fullHD, 30, 0, 12.4, "1920 × 1080 · 30 fps · MP4 (H.264) · 12 s"},
        {StudioAspect::vertical, StudioResolution::uhd, 60, 0, 12.6, "2160 × 3840 · 60 fps · MP4 (H.264) · 13 s"},
        {StudioAspect::square, StudioResolution::uhd, 60, 0, 12.5, "2880 × 2880 · 60 fps · MP4 (H.264) · 12 s"},
        {StudioAspect::square, StudioResolution::fullHD, 60, 1, 14.5, "1440 × 1440 · 60 fps · MP4 (H.264) · 14 s"},
        {StudioAspect::horizontal, StudioResolution::fullHD, 25, 10, 4, "1920 × 1080 · 25 fps · MP4 (H.264) · 0 s"},
    };
    for (const Case& c : cases) {
        StudioProject p = project(60);
        p.style.aspect = c.aspect;
        p.style.resolution = c.resolution;
        p.style.fps = c.fps;
        p.trimStart = c.trimStart;
        p.trimEnd = c.trimEnd;
        EXPECT_EQ(L::exportSummary(p), QString::fromUtf8(c.expected));
    }
}

TEST(StudioListing, ProposedNameAndTitleKeepAllButTheLastExtension) {
    StudioProject p = project(10);
    EXPECT_EQ(L::proposedExportName(p), QStringLiteral("Demo.final (horizontal).mp4"));
    p.style.aspect = StudioAspect::square;
    EXPECT_EQ(L::proposedExportName(p), QStringLiteral("Demo.final (quadrado).mp4"));
    EXPECT_EQ(L::exportFolder(p), QStringLiteral("/v"));
    EXPECT_EQ(L::windowTitle(QStringLiteral("/v/Demo.final.mov")), QStringLiteral("Estúdio — Demo.final"));
    EXPECT_EQ(L::windowTitle(QStringLiteral("/v/clip")), QStringLiteral("Estúdio — clip"));
}

TEST(StudioListing, CutSummaryAndRestore) {
    StudioProject p = project(75);
    EXPECT_EQ(L::cutSummary(p), QStringLiteral("Nada cortado."));
    EXPECT_FALSE(L::canRestoreTrim(p));
    p.trimStart = 1;
    EXPECT_EQ(L::cutSummary(p), QStringLiteral("Do 0:01.0 ao 1:15.0."));
    EXPECT_TRUE(L::canRestoreTrim(p));
    p.trimStart = 0;
    p.trimEnd = 75 - 0.005;  // inside the summary's slack, not the button's
    EXPECT_EQ(L::cutSummary(p), QStringLiteral("Nada cortado."));
    EXPECT_TRUE(L::canRestoreTrim(p));
    EXPECT_DOUBLE_EQ(L::startHere(11.8, 12), 11.5);
    EXPECT_DOUBLE_EQ(L::endHere(1, 3), 3.5);
    p.trimStart = L::startHere(4.26, 20);
    p.trimEnd = 20;
    EXPECT_EQ(L::cutSummary(p), QStringLiteral("Do 0:04.3 ao 0:20.0."));
}

TEST(StudioListing, RulerSteps) {
    struct Case {
        double duration;
        double step;
        std::size_t ticks;
        const char* last;
    };
    const Case cases[] = {{0, 1, 1, "0:00"}, {20, 1, 21, "0:20"}, {45, 5, 10, "0:45"}, {61, 10, 7, "1:00"},
                          {75, 10, 8, "1:10"}};
    for (const Case& c : cases) {
        const auto ticks = L::rulerTicks(c.duration);
        EXPECT_DOUBLE_EQ(L::rulerStep(std::max(c.duration, 0.1)), c.step) << c.duration;
        ASSERT_EQ(ticks.size(), c.ticks) << c.duration;
        EXPECT_EQ(ticks.front().label, QStringLiteral("0:00"));
        EXPECT_EQ(ticks.back().label, QString::fromLatin1(c.last)) << c.duration;
    }
}

TEST(StudioListing, TimelineMappingAtTheEdges) {
    const L::TimelineGeometry g(1070, 50);  // W = 1000
    EXPECT_DOUBLE_EQ(g.x(0), 70);
    EXPECT_DOUBLE_EQ(g.x(50), 1070);
    EXPECT_DOUBLE_EQ(g.x(60), 1270);  // not limited
    EXPECT_DOUBLE_EQ(g.t(70), 0);
    EXPECT_DOUBLE_EQ(g.t(1070), 50);
    EXPECT_DOUBLE_EQ(g.t(10), 0);
    EXPECT_DOUBLE_EQ(g.t(2000), 50);
    EXPECT_DOUBLE_EQ(g.t(570), 25);
    // A zero-length video maps to 0…0.1 s; no width gives 0, never a number that is not one.
    const L::TimelineGeometry empty(1070, 0);
    EXPECT_DOUBLE_EQ(empty.t(1070), 0.1);
    EXPECT_DOUBLE_EQ(L::TimelineGeometry(70, 10).t(70), 0);
}

TEST(StudioListing, BlocksAreAtLeastEightPointsAndRampsHalfTheirLength) {
    const L::TimelineGeometry g(1070, 1000);  // a point is a second
    ZoomSegment tiny;
    tiny.start = 10;
    tiny.end = 12;
    EXPECT_DOUBLE_EQ(g.blockWidth(tiny), 8);
    ZoomSegment wide;
    wide.start = 100;
    wide.end = 130;
    EXPECT_DOUBLE_EQ(g.blockWidth(wide), 30);
    // A 2 s zoom under a 1.5 s style transition ramps over 1 s.
    EXPECT_DOUBLE_EQ(g.rampWidth(tiny, 1.5), 1);
    wide.transition = 0.5;
    EXPECT_DOUBLE_EQ(g.rampWidth(wide, 1.5), 0.5);
}

TEST(StudioListing, BlockMoveStaysInsideTheVideo) {
    const L::TimelineGeometry g(1070, 100);  // 10 points a second
    EXPECT_DOUBLE_EQ(L::movedStart(20, 3, 5000, g), 97);
    EXPECT_DOUBLE_EQ(L::movedStart(20, 3, -5000, g), 0);
    EXPECT_DOUBLE_EQ(L::movedStart(20, 3, 50, g), 25);
}

TEST(StudioListing, ZoomCaptionsAndDetails) {
    ZoomSegment z;
    z.scale = 1.8;
    z.isAuto = true;
    EXPECT_EQ(L::zoomCaption(z), QStringLiteral("Auto 1.8×"));
    z.scale = 2.5;
    z.isAuto = false;
    EXPECT_EQ(L::zoomCaption(z), QStringLiteral("Zoom 2.5×"));
    EXPECT_EQ(L::aspectDetail(StudioAspect::horizontal), QStringLiteral("1920 × 1080 · YouTube, sites"));
    EXPECT_EQ(L::aspectDetail(StudioAspect::vertical), QStringLiteral("1080 × 1920 · Stories, Reels, TikTok"));
    EXPECT_EQ(L::aspectDetail(StudioAspect::square), QStringLiteral("1440 × 1440 · Feed"));
}

TEST(StudioListing, ColoursAndWallpaperMarks) {
    EXPECT_EQ(L::hexColor(1, 0, 0), QStringLiteral("#ff0000"));
    EXPECT_EQ(L::hexColor(0.5, 0.5, 0.5), QStringLiteral("#7f7f7f"));
    const QStringList folders{QStringLiteral("/usr/share/backgrounds"), QStringLiteral("/home/u/.local/share/backgrounds")};
    EXPECT_TRUE(L::marksYourScreen(0, QStringLiteral("/home/u/Imagens/praia.jpg"), folders));
    EXPECT_FALSE(L::marksYourScreen(0, QStringLiteral("/usr/share/backgrounds/gnome/adwaita-l.jpg"), folders));
    EXPECT_FALSE(L::marksYourScreen(1, QStringLiteral("/home/u/Imagens/praia.jpg"), folders));
    // A folder that merely starts the same is another folder.
    EXPECT_TRUE(L::marksYourScreen(0, QStringLiteral("/usr/share/backgrounds-old/a.png"), folders));
    EXPECT_EQ(L::wallpaperName(QStringLiteral("/x/Praia.heic")), QStringLiteral("Praia"));
}

TEST(StudioListing, TabsKeepTheirOrderAndRawValues) {
    QStringList titles;
    for (StudioTab tab : allStudioTabs) {
        titles.append(L::tabTitle(tab));
        EXPECT_EQ(L::tabFromRaw(L::tabRaw(tab)), tab);
    }
    EXPECT_EQ(titles.join(u','), QStringLiteral("Moldura,Corte,Zoom,Cursor,Formato,Áudio,Atalhos"));
    EXPECT_FALSE(L::tabFromRaw(QStringLiteral("other")).has_value());
    EXPECT_EQ(L::keysNote(1).left(2), QStringLiteral("1 "));
    EXPECT_TRUE(L::keysNote(0).startsWith(QStringLiteral("Nenhum atalho")));
}

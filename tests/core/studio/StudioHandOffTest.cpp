// A stopped studio-mode recording becoming a project in the store, and the event that tells it.

#include "core/studio/AutoZoom.h"
#include "core/studio/StudioHandOff.h"
#include "core/studio/StudioStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto;

namespace {

CursorTrack recordedTrack() {
    CursorTrack track;
    for (int i = 0; i <= 600; ++i) track.samples.push_back({i / 60.0, 0.2 + i / 1200.0, 0.5});
    track.clicks = {{1.0, 0.25, 0.5, false}, {6.0, 0.3, 0.5, true}};
    track.keys = {{6.5, "⌃C"}};
    return track;
}

}  // namespace

TEST(StudioHandOff, AStopWithATrackSavesOneProjectAndSaysHowManyZoomsItGot) {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    StudioStore studio(dir.file("studio.json"), std::nullopt, clock);
    const QString movie = dir.file("Gravação 2026-03-02 às 09.00.00.mov");

    const auto result = StudioHandOff::finish(studio, {movie, 10.25, Size{2880, 1800}, 9.8, recordedTrack()}, clock);

    ASSERT_EQ(studio.projects().size(), 1);
    const StudioProject& saved = studio.projects()[0];
    EXPECT_EQ(saved, result.project);
    EXPECT_EQ(saved.videoPath, movie);
    EXPECT_EQ(saved.duration, 10.25);
    EXPECT_EQ(saved.trimEnd, 10.25);
    EXPECT_EQ(saved.sourceSize, (Size{2880, 1800}));
    EXPECT_EQ(saved.style, StudioStyle());
    EXPECT_EQ(saved.createdAt, clock.now());
    EXPECT_EQ(saved.track.get(), recordedTrack());
    // The zooms planned from the track with the default style: one per burst.
    const auto planned = AutoZoom::plan(recordedTrack(), 10.25, ZoomMotion::balanced, 2.4, 1);
    ASSERT_EQ(planned.size(), 2u);
    ASSERT_EQ(saved.zooms.size(), 2u);
    EXPECT_EQ(saved.zooms[1].start, planned[1].start);
    EXPECT_EQ(saved.zooms[1].end, planned[1].end);
    studio.flush();
    EXPECT_EQ(StudioStore(dir.file("studio.json"), std::nullopt, clock).projects().size(), 1);

    const ActivityEvent& event = result.event;
    EXPECT_EQ(event.title, "Gravação pronta para editar");
    EXPECT_EQ(event.detail, "2 zoom(s) automáticos");
    EXPECT_EQ(event.symbol, "film.stack");
    EXPECT_EQ(event.style, FeedbackStyle::success);
    EXPECT_EQ(event.source, "studio");
    EXPECT_EQ(event.fileURLs, QList<QUrl>{QUrl::fromLocalFile(movie)});
    EXPECT_EQ(event.date, clock.now());
}

TEST(StudioHandOff, AnUnreadableDurationTakesTheRecordedTime) {
    ManualClock clock;
    StudioStore studio(std::nullopt, std::nullopt, clock);
    for (const std::optional<double> read : {std::optional<double>(), std::optional<double>(std::numeric_limits<double>::quiet_NaN()),
                                             std::optional<double>(std::numeric_limits<double>::infinity())}) {
        const auto result = StudioHandOff::finish(studio, {"/v/g.mov", read, std::nullopt, 9.8, recordedTrack()}, clock);
        EXPECT_EQ(result.project.duration, 9.8);
        EXPECT_EQ(result.project.trimEnd, 9.8);
        EXPECT_FALSE(result.project.sourceSize);
    }
    EXPECT_EQ(studio.projects().size(), 3);
    // Nothing readable at all: an empty project of no length, and no zoom.
    const auto empty = StudioHandOff::finish(
        studio, {"/v/h.mov", std::nullopt, std::nullopt, std::numeric_limits<double>::quiet_NaN(), {}}, clock);
    EXPECT_EQ(empty.project.duration, 0);
    EXPECT_EQ(empty.event.detail, "0 zoom(s) automáticos");
}

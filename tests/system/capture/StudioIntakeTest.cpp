// A studio-mode recording that stopped, through the intake into the real studio store: the
// project made from what the movie says (or from the recorded time when it cannot be read), the
// event posted, and the editor asked for only when the settings want it.

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "support/CaptureParts.h"
#include "support/TestEnvironment.h"
#include "system/capture/CaptureActions.h"
#include "system/capture/ScreenStream.h"
#include "system/capture/StudioIntake.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Answers `inspect` with what it is given; the recording calls are never made here.
class InspectedStream final : public ScreenStream {
public:
    explicit InspectedStream(std::expected<MovieInfo, QString> answer) : m_answer(std::move(answer)) {}
    std::expected<std::unique_ptr<ScreenSegment>, SegmentFailure> open(const SegmentPlan&) override {
        return std::unexpected(SegmentFailure{SegmentFailure::Stage::file, QStringLiteral("unused"), 0});
    }
    std::expected<void, JoinFailure> join(const QStringList&, const QString&) override {
        return std::unexpected(JoinFailure{QStringLiteral("unused"), 0});
    }
    std::expected<MovieInfo, QString> inspect(const QString& path) override {
        inspected << path;
        return m_answer;
    }
    QStringList inspected;

private:
    std::expected<MovieInfo, QString> m_answer;
};

CursorTrack recordedTrack() {
    CursorTrack track;
    for (int i = 0; i <= 600; ++i) track.samples.push_back({i / 60.0, 0.2 + i / 1200.0, 0.5});
    track.clicks = {{1.0, 0.25, 0.5, false}, {6.0, 0.3, 0.5, true}};
    return track;
}

struct Intake {
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    test::ScratchDir dir;
    ActivityCenter activity{std::nullopt, 7, clock};
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    StudioStore store{dir.file("studio.json"), std::nullopt, clock};
    CaptureStore captures{std::nullopt, std::nullopt, clock};
    test::CaptureParts parts;
    CaptureActions actions{captures, activity, settings, parts.permissions, parts.pasteboard, parts.screens,
                           parts.grabber, nullptr, clock, parts.modules, nullptr, parts.tracking};
    std::unique_ptr<StudioIntake> intake;

    // The recorder's module is `stream` (none: it cannot load).
    struct StreamOnly final : CaptureModules {
        ScreenStream* stream = nullptr;
        ImageCodecs* image() const override { return nullptr; }
        ScreenStream* screenStream() const override { return stream; }
    } modules;

    explicit Intake(ScreenStream* stream) {
        modules.stream = stream;
        intake = std::make_unique<StudioIntake>(modules, store, activity, settings, clock);
        QObject::connect(&actions, &CaptureActions::studioRecordingFinished, intake.get(), &StudioIntake::take);
    }
    // The recording's stop as the capture actions announce it; the project once it is made.
    std::optional<StudioProject> finish(const QString& movie, double recorded) {
        QSignalSpy made(intake.get(), &StudioIntake::projectMade);
        Q_EMIT actions.studioRecordingFinished(movie, recordedTrack(), recorded);
        // The worker may be done before the continuation is attached, and then it runs at once.
        if (!QTest::qWaitFor([&] { return !made.isEmpty(); }, 30000)) return std::nullopt;
        return made.front().front().value<StudioProject>();
    }
};

}  // namespace

TEST(StudioIntake, AFinishedRecordingBecomesAStoredProjectAndOpensInTheEditorWhenAsked) {
    for (const bool openEditor : {true, false}) {
        SCOPED_TRACE(openEditor ? "editor asked" : "editor not asked");
        InspectedStream stream(MovieInfo{10.25, QSize(2880, 1800), 1, 1});
        Intake in(&stream);
        in.settings.update([&](AppSettings& s) { s.studioOpenEditor = openEditor; });
        QSignalSpy editor(in.intake.get(), &StudioIntake::openInEditor);
        const QString movie = in.dir.file("Gravação 2026-03-02 às 09.00.00.mov");

        const auto made = in.finish(movie, 9.8);
        ASSERT_TRUE(made);
        EXPECT_EQ(stream.inspected, QStringList{movie});
        ASSERT_EQ(in.store.projects().size(), 1);
        const StudioProject& saved = in.store.projects()[0];
        EXPECT_EQ(saved, *made);
        EXPECT_EQ(saved.videoPath, movie);
        EXPECT_EQ(saved.duration, 10.25);
        EXPECT_EQ(saved.sourceSize, (Size{2880, 1800}));
        EXPECT_EQ(saved.track.get(), recordedTrack());
        EXPECT_FALSE(saved.zooms.empty());
        // Written where the next run reads it.
        in.store.flush();
        EXPECT_EQ(StudioStore(in.dir.file("studio.json"), std::nullopt, in.clock).projects().size(), 1);

        ASSERT_EQ(in.activity.history().size(), 1);
        EXPECT_EQ(in.activity.history().front().title, "Gravação pronta para editar");
        EXPECT_EQ(in.activity.history().front().fileURLs, QList<QUrl>{QUrl::fromLocalFile(movie)});
        if (openEditor) {
            ASSERT_EQ(editor.size(), 1);
            EXPECT_EQ(editor.front().front().toString(), movie);
        } else {
            EXPECT_TRUE(editor.isEmpty());
        }
    }
}

TEST(StudioIntake, AMovieThatCannotBeReadStillBecomesAProjectOfTheRecordedTime) {
    InspectedStream unreadable(std::unexpected(QStringLiteral("Invalid data found when processing input")));
    for (ScreenStream* stream : {static_cast<ScreenStream*>(&unreadable), static_cast<ScreenStream*>(nullptr)}) {
        SCOPED_TRACE(stream ? "unreadable movie" : "no recorder module");
        Intake in(stream);
        const QString movie = in.dir.file("g.mov");
        const auto made = in.finish(movie, 9.8);
        ASSERT_TRUE(made);
        ASSERT_EQ(in.store.projects().size(), 1);
        EXPECT_EQ(in.store.projects()[0].videoPath, movie);
        EXPECT_EQ(in.store.projects()[0].duration, 9.8);
        EXPECT_EQ(in.store.projects()[0].sourceSize, std::nullopt);
        ASSERT_EQ(in.activity.history().size(), 1);
        EXPECT_EQ(in.activity.history().front().title, "Gravação pronta para editar");
    }
}

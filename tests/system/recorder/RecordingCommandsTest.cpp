// The recording commands over the real recorder and module, on generated inputs: what the notch
// shows while a recording runs and what the list and the feed get at its end.

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/files/UnfinishedOutputs.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryKeyMonitor.h"
#include "platform/memory/MemoryPointerMonitor.h"
#include "support/CaptureParts.h"
#include "support/GivenRecordingSources.h"
#include "support/HeldFocus.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"
#include "system/capture/CaptureActions.h"
#include "system/capture/CursorTracker.h"
#include "system/codecs/Codecs.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Commands {
    // 4 March 2025, 10:20:30 local time: the movie names below are written for it.
    ManualClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)).toUTC()};
    test::ScratchDir dir;
    ActivityCenter activity{std::nullopt, 7, clock};
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    CaptureStore captures{std::nullopt, std::nullopt, clock};
    MemoryPointerMonitor pointer;
    MemoryKeyMonitor keys;
    test::HeldFocus focus;
    CursorTracking tracking{pointer, keys, focus};
    test::CaptureParts parts;  // no screenshot is taken here
    // What the sources answer; a pattern that ends by itself plays a window that closes.
    test::GivenRecordingSources sources{RecordingSources{{"lavfi", "testsrc2=size=320x240:rate=30", {}, false},
                                                         {{"lavfi", "sine=frequency=440:sample_rate=48000", {}, false}},
                                                         QRectF(0, 0, 320, 240)}};
    Codecs codecs;
    UnfinishedOutputs unfinished{dir.file("unfinished-outputs.json"), std::nullopt, clock};
    std::unique_ptr<ScreenRecorder> recorder;
    std::unique_ptr<CaptureActions> actions;

    Commands() {
        recorder = std::make_unique<ScreenRecorder>(clock, sources, codecs, unfinished, dir.file("caches"));
        settings.update([this](AppSettings& a) { a.capturesFolderPath = dir.file("Vídeos"); });
        actions = std::make_unique<CaptureActions>(captures, activity, settings, parts.permissions, parts.pasteboard,
                                                   parts.screens, parts.grabber, nullptr, clock, parts.modules,
                                                   recorder.get(), tracking);
        pointer.moveTo(QPointF(160, 120));
    }
    QString movie() const { return dir.file("Vídeos/Gravação 2025-03-04 às 10.20.30.mov"); }

    void start() {
        QSignalSpy started(actions.get(), &CaptureActions::recordingStartEnded);
        actions->startRecording(RecordingTarget::display(1));
        ASSERT_TRUE(started.count() == 1 || started.wait(20000));
    }
    void stop() {
        QSignalSpy ended(actions.get(), &CaptureActions::recordingEnded);
        actions->stopRecording();
        ASSERT_TRUE(ended.count() == 1 || ended.wait(60000));
    }
    bool waitFor(ScreenRecorder::State state) {
        QElapsedTimer t;
        t.start();
        while (recorder->state() != state && t.elapsed() < 20000) QTest::qWait(20);
        return recorder->state() == state;
    }
    std::optional<LiveActivity> live() const {
        for (const LiveActivity& a : activity.live())
            if (a.id == "recording") return a;
        return std::nullopt;
    }
};

}  // namespace

TEST(RecordingCommands, ASimpleRecordingShowsInTheNotchAndEndsListedAndReported) {
    Commands c;
    c.settings.update([](AppSettings& s) {
        s.studioMode = false;
        s.recordSystemAudio = true;
    });
    c.start();
    ASSERT_TRUE(c.sources.asked);
    EXPECT_TRUE(c.sources.asked->showCursor);  // a simple recording shows the system's cursor
    EXPECT_TRUE(c.sources.asked->systemAudio);
    EXPECT_FALSE(c.sources.asked->microphone);
    ASSERT_TRUE(c.live());
    EXPECT_EQ(c.live()->title, "Gravando");
    EXPECT_EQ(c.live()->symbol, "record.circle.fill");
    EXPECT_EQ(c.live()->source, "captures");
    EXPECT_EQ(c.live()->startedAt, c.clock.now());
    EXPECT_FALSE(c.live()->detail);
    EXPECT_TRUE(c.live()->isCancellable);

    QTest::qWait(1000);
    c.clock.advance(65);
    c.actions->pauseRecording();
    ASSERT_TRUE(c.live());
    EXPECT_EQ(c.live()->title, "Gravação pausada");
    EXPECT_EQ(c.live()->symbol, "pause.circle.fill");
    EXPECT_EQ(c.live()->detail, "1:05");
    EXPECT_FALSE(c.live()->startedAt);
    ASSERT_TRUE(c.waitFor(ScreenRecorder::State::paused));
    c.actions->resumeRecording();
    ASSERT_TRUE(c.waitFor(ScreenRecorder::State::recording));
    EXPECT_EQ(c.live()->title, "Gravando");
    EXPECT_EQ(c.live()->startedAt, c.clock.now().addSecs(-65));
    QTest::qWait(800);
    c.clock.advance(5);

    c.stop();
    EXPECT_FALSE(c.live());
    ASSERT_EQ(c.captures.items().size(), 1);
    const CaptureItem item = c.captures.items().front();
    EXPECT_EQ(item.kind, CaptureItem::Kind::recording);
    EXPECT_EQ(item.path, c.movie());
    EXPECT_EQ(item.duration, 70.0);  // the recorded time, pauses left out
    ASSERT_EQ(c.activity.history().size(), 1);
    const ActivityEvent saved = c.activity.history().front();
    EXPECT_EQ(saved.title, "Gravação salva");
    EXPECT_EQ(saved.style, FeedbackStyle::success);
    EXPECT_EQ(saved.detail, "Gravação 2025-03-04 às 10.20.30.mov");
    EXPECT_EQ(saved.fileURLs, QList<QUrl>{QUrl::fromLocalFile(c.movie())});

    // Nothing runs now: another stop posts nothing.
    c.actions->stopRecording();
    QTest::qWait(100);
    EXPECT_EQ(c.activity.history().size(), 1);
}

TEST(RecordingCommands, AStudioRecordingHandsItsTrackOverOrEndsAsASimpleOne) {
    for (const bool studioReady : {true, false}) {
        SCOPED_TRACE(studioReady ? "the studio takes it" : "no studio yet");
        Commands c;
        std::optional<std::tuple<QString, CursorTrack, double>> handed;
        if (studioReady)
            QObject::connect(c.actions.get(), &CaptureActions::studioRecordingFinished,
                             [&](const QString& movie, const CursorTrack& track, double recorded) {
                                 handed.emplace(movie, track, recorded);
                             });
        c.start();
        EXPECT_FALSE(c.sources.asked->showCursor);  // the studio draws its own
        QTest::qWait(1000);
        c.clock.advance(1);
        c.pointer.moveTo(QPointF(320, 0));
        c.pointer.press(Qt::RightButton);
        c.stop();
        ASSERT_EQ(c.captures.items().size(), 1);
        if (studioReady) {
            ASSERT_TRUE(handed);
            EXPECT_EQ(std::get<0>(*handed), c.movie());
            const CursorTrack& track = std::get<1>(*handed);
            ASSERT_FALSE(track.samples.empty());
            EXPECT_EQ(track.samples.front(), (CursorSample{0, 0.5, 0.5}));
            ASSERT_EQ(track.clicks.size(), 1u);
            EXPECT_EQ(track.clicks[0], (ClickEvent{1, 1, 1, true}));
            EXPECT_EQ(std::get<2>(*handed), 1.0);
            EXPECT_TRUE(c.activity.history().isEmpty());  // the studio reports it
        } else {
            ASSERT_EQ(c.activity.history().size(), 1);
            EXPECT_EQ(c.activity.history().front().title, "Gravação salva");
        }
    }
}

TEST(RecordingCommands, FailuresAreReportedOnceWithTheirReason) {
    Commands c;
    c.sources.answer = std::unexpected(RecorderError::notFound);
    c.start();
    EXPECT_FALSE(c.live());
    ASSERT_EQ(c.activity.history().size(), 1);
    EXPECT_EQ(c.activity.history().front().title, "Gravação não iniciada");
    EXPECT_EQ(c.activity.history().front().detail, "A tela ou janela escolhida não está mais disponível.");
    EXPECT_EQ(c.activity.history().front().style, FeedbackStyle::error);

    // The picture ends by itself (a window closed): the recording waits paused, and its movie is
    // saved with the reason beside its name.
    c.sources.answer = RecordingSources{{"lavfi", "testsrc2=size=320x240:rate=30:duration=1", {}, false}, {}, QRectF(0, 0, 320, 240)};
    c.start();
    ASSERT_TRUE(c.waitFor(ScreenRecorder::State::paused));
    EXPECT_EQ(c.recorder->lastError(), "A tela ou janela escolhida não está mais disponível.");
    c.stop();
    ASSERT_EQ(c.activity.history().size(), 2);
    const ActivityEvent saved = c.activity.history().front();
    EXPECT_EQ(saved.title, "Gravação salva");
    EXPECT_EQ(saved.style, FeedbackStyle::info);
    EXPECT_EQ(saved.detail, "Gravação 2025-03-04 às 10.20.30.mov — A tela ou janela escolhida não está mais disponível.");
    ASSERT_EQ(c.captures.items().size(), 1);
}

TEST(RecordingCommands, RecordingsCutShortByAnEarlierEndAreRescuedAndReported) {
    Commands c;
    const QString folder = c.dir.file("caches/VeltoDeck-rec-0D7E3F1A-0000-4000-8000-000000000002");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile manifest(folder + "/manifest.json");
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write(QJsonDocument(QJsonObject{{"movie", c.movie()}}).toJson());
    manifest.close();
    QFile part(folder + "/parte-1.mov");
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.close();
    // Not ours: no manifest.
    ASSERT_TRUE(QDir().mkpath(c.dir.file("caches/VeltoDeck-rec-other")));

    QSignalSpy posted(c.actions.get(), &CaptureActions::rescuesPosted);
    c.actions->rescueInterruptedRecordings(c.dir.file("caches"));
    ASSERT_TRUE(posted.wait(10000));
    ASSERT_EQ(c.activity.history().size(), 1);
    const ActivityEvent event = c.activity.history().front();
    EXPECT_EQ(event.title, "Gravação não salva");
    EXPECT_EQ(event.style, FeedbackStyle::error);
    EXPECT_EQ(event.detail, "Não foi possível unir a gravação (o Velto Deck foi encerrado durante a gravação). Os "
                            "trechos foram salvos em “Gravação 2025-03-04 às 10.20.30.trechos”.");
    EXPECT_TRUE(QFile::exists(c.dir.file("Vídeos/Gravação 2025-03-04 às 10.20.30.trechos/parte-1.mov")));
    EXPECT_TRUE(QDir(c.dir.file("caches/VeltoDeck-rec-other")).exists());
}

TEST(RecordingCommands, ARescueThatCannotMoveTheSegmentsSaysWhereTheyStay) {
    Commands c;
    // The movie's folder cannot be made: its parent is a file (a captures folder on a disk gone).
    test::writeAll(c.dir.file("Vídeos"), "not a folder");
    const QString folder = c.dir.file("caches/VeltoDeck-rec-0D7E3F1A-0000-4000-8000-000000000003");
    ASSERT_TRUE(QDir().mkpath(folder));
    test::writeAll(folder + "/manifest.json", QJsonDocument(QJsonObject{{"movie", c.movie()}}).toJson());
    test::writeAll(folder + "/parte-1.mov", "segment");

    QSignalSpy posted(c.actions.get(), &CaptureActions::rescuesPosted);
    c.actions->rescueInterruptedRecordings(c.dir.file("caches"));
    ASSERT_TRUE(posted.wait(10000));
    ASSERT_EQ(c.activity.history().size(), 1);
    const ActivityEvent event = c.activity.history().front();
    EXPECT_EQ(event.title, "Gravação não salva");
    EXPECT_EQ(event.style, FeedbackStyle::error);
    ASSERT_TRUE(event.detail);
    EXPECT_TRUE(event.detail->startsWith("Não foi possível mover os trechos de “Gravação 2025-03-04 às 10.20.30.mov” "
                                         "para “" + c.dir.file("Vídeos") + "” ("))
        << event.detail->toStdString();
    EXPECT_TRUE(event.detail->endsWith("). Eles continuam em " + folder + ", e o Velto Deck tenta de novo ao iniciar."))
        << event.detail->toStdString();
    EXPECT_EQ(event.fileURLs, QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_EQ(test::readAll(folder + "/parte-1.mov"), "segment");
}

TEST(RecordingCommands, AFullDiskEndsTheRecordingAndTheFeedSaysWhatWasKept) {
    if (!test::SmallDisk::inChild()) return test::SmallDisk::runThisTestInChild();
    Commands c;
    test::SmallDisk disk(c.dir.file("caches"), 8 << 20);
    ASSERT_TRUE(disk.isMounted());
    c.start();
    const QStringList folders = QDir(c.dir.file("caches")).entryList({"VeltoDeck-rec-*"}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    const QString segment = c.dir.file("caches/" + folders.front() + "/parte-1.mov");
    // The first fragment reaches the file at the second keyframe, two seconds in; then the disk fills.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(segment).size() > 16 * 1024; }, 15000));
    ASSERT_GT(disk.fill(), 0);

    // The next fragment has nowhere to go: the recording ends without a stop, and the feed says
    // why and lists the movie of what was recorded.
    QSignalSpy ended(c.actions.get(), &CaptureActions::recordingEnded);
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(c.recorder->state(), ScreenRecorder::State::idle);
    EXPECT_FALSE(c.live());
    ASSERT_EQ(c.activity.history().size(), 1);
    const ActivityEvent event = c.activity.history().front();
    EXPECT_EQ(event.title, "Gravação interrompida: o disco ficou cheio");
    EXPECT_EQ(event.style, FeedbackStyle::error);
    EXPECT_EQ(event.detail, "Gravação 2025-03-04 às 10.20.30.mov");
    EXPECT_EQ(event.fileURLs, QList<QUrl>{QUrl::fromLocalFile(c.movie())});
    ASSERT_EQ(c.captures.items().size(), 1);
    EXPECT_EQ(c.captures.items().front().path, c.movie());
    ScreenStream* stream = ScreenStream::instance();
    ASSERT_NE(stream, nullptr);
    const auto info = stream->inspect(c.movie());
    ASSERT_TRUE(info.has_value()) << info.error().toStdString();
    EXPECT_EQ(info->videoTracks, 1);
    EXPECT_GT(info->seconds, 1.5);
}

// The captures folder fills while the recording runs: at the stop neither the movie nor the
// segments fit there. The feed says why in our words and where the segments stay, and the next
// start, with room again, moves them beside the movie.
TEST(RecordingCommands, AFullCapturesFolderAtTheStopLeavesTheSegmentsWhereTheFeedSays) {
    if (!test::SmallDisk::inChild()) return test::SmallDisk::runThisTestInChild();
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "two segments to join" : "one segment to move");
        Commands c;
        test::SmallDisk disk(c.dir.file("Vídeos"), 8 << 20);
        ASSERT_TRUE(disk.isMounted());
        c.start();
        ASSERT_GT(disk.fill(), 0);
        QTest::qWait(700);
        if (paused) {
            c.actions->pauseRecording();
            ASSERT_TRUE(c.waitFor(ScreenRecorder::State::paused));
            c.actions->resumeRecording();
            ASSERT_TRUE(c.waitFor(ScreenRecorder::State::recording));
            QTest::qWait(700);
        }
        c.stop();

        const QStringList folders = QDir(c.dir.file("caches")).entryList({"VeltoDeck-rec-*"}, QDir::Dirs);
        ASSERT_EQ(folders.size(), 1);
        const QString kept = c.dir.file("caches/" + folders.front());
        ASSERT_EQ(c.activity.history().size(), 1);
        const ActivityEvent event = c.activity.history().front();
        EXPECT_EQ(event.title, "Gravação não salva");
        EXPECT_EQ(event.style, FeedbackStyle::error);
        EXPECT_EQ(event.detail, "Não foi possível unir a gravação (o disco ficou cheio). Os trechos continuam em " + kept +
                                    ", e o Velto Deck tenta de novo ao iniciar.");
        EXPECT_TRUE(c.captures.items().isEmpty());
        EXPECT_EQ(QDir(kept).entryList({"parte-*.mov"}, QDir::Files).size(), paused ? 2 : 1);

        disk.empty();
        QSignalSpy posted(c.actions.get(), &CaptureActions::rescuesPosted);
        c.actions->rescueInterruptedRecordings(c.dir.file("caches"));
        ASSERT_TRUE(posted.wait(10000));
        EXPECT_TRUE(QFile::exists(c.dir.file("Vídeos/Gravação 2025-03-04 às 10.20.30.trechos/parte-1.mov")));
        EXPECT_FALSE(QDir(kept).exists());
    }
}

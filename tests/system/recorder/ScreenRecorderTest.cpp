// The recorder and its FFmpeg module on generated inputs (a lavfi test picture and a tone), paced
// to the wall clock as a screen and a sound server are: segments, joining, rescue and states.

#include "system/capture/ScreenRecorder.h"

#include "core/files/FileNaming.h"
#include "core/files/UnfinishedOutputs.h"
#include "core/support/Clock.h"
#include "support/GivenRecordingSources.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"
#include "system/capture/CaptureModules.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>

using namespace velto;

namespace {

CaptureInput pattern(int rate = 30) {
    return {QStringLiteral("lavfi"), QStringLiteral("testsrc2=size=320x240:rate=%1").arg(rate), {}, false};
}

CaptureInput tone() {
    return {QStringLiteral("lavfi"), QStringLiteral("sine=frequency=440:sample_rate=48000"), {}, false};
}

ScreenStream& stream() {
    ScreenStream* s = ScreenStream::instance();
    if (!s) throw std::runtime_error("no recorder module");
    return *s;
}

// Writes one segment of about `seconds` on a thread of its own, as the recorder does.
QString writeSegment(const QString& path, double seconds, bool withSound = true) {
    SegmentPlan plan{pattern(), {}, path, 30};
    if (withSound) plan.audio.push_back(tone());
    auto segment = stream().open(plan);
    EXPECT_TRUE(segment.has_value()) << (segment ? "" : segment.error().words.toStdString());
    if (!segment) return path;
    std::atomic<bool> stop{false};
    std::thread worker([&] { (*segment)->run(stop); });
    QThread::msleep(int(seconds * 1000));
    stop = true;
    worker.join();
    return path;
}

// Every packet's checksum, per stream, as `ffmpeg -c copy -f framemd5` lists them.
std::map<int, QStringList> packetSums(const QString& path) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0", "-c", "copy", "-f", "framemd5", "-"});
    EXPECT_TRUE(ffmpeg.waitForFinished(60000));
    std::map<int, QStringList> sums;
    for (const QByteArray& line : ffmpeg.readAllStandardOutput().split('\n')) {
        if (line.startsWith('#') || line.trimmed().isEmpty()) continue;
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() < 6) continue;
        sums[fields[0].trimmed().toInt()] << QString::fromLatin1(fields.last().trimmed());
    }
    return sums;
}

// The real modules, or a screen stream of the test's in place of the recorder's.
struct StreamModules final : CaptureModules {
    ScreenStream* through = nullptr;
    ImageCodecs* image() const override { return nullptr; }
    ScreenStream* screenStream() const override { return through ? through : ScreenStream::instance(); }
};

RecordingSources patternSources(bool sound, int patternRate) {
    RecordingSources sources{pattern(patternRate), {}, QRectF(0, 0, 320, 240)};
    if (sound) sources.audio.push_back(tone());
    return sources;
}

struct Recorder {
    // 4 March 2025, 10:20:30 local time: the movie names below are written for it.
    ManualClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)).toUTC()};
    test::ScratchDir dir;
    UnfinishedOutputs notes{dir.file("unfinished-outputs.json"), std::nullopt, clock};
    std::optional<test::GivenRecordingSources> sources;
    StreamModules modules;
    std::unique_ptr<ScreenRecorder> recorder;
    std::optional<RecorderError> startError;

    // `framesPerSecond` 0 keeps the recorder's own rate; the pattern moves at `patternRate`.
    explicit Recorder(bool sound = true, int framesPerSecond = 30, int patternRate = 30,
                      ScreenStream* through = nullptr, UnfinishedOutputs* unfinished = nullptr) {
        sources.emplace(patternSources(sound, patternRate));
        modules.through = through;
        recorder = std::make_unique<ScreenRecorder>(clock, *sources, modules, unfinished ? *unfinished : notes,
                                                    dir.file("caches"),
                                                    framesPerSecond > 0 ? framesPerSecond : ScreenRecorder::kFramesPerSecond);
    }
    QString movieFolder = dir.file("Vídeos");
    QString folder() const { return movieFolder; }
    QString movie() const { return folder() + "/Gravação 2025-03-04 às 10.20.30.mov"; }

    bool waitFor(ScreenRecorder::State state, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (recorder->state() != state && t.elapsed() < ms) QTest::qWait(20);
        return recorder->state() == state;
    }
    // Since the click that began the running segment, and how long it is to record.
    QElapsedTimer click;
    double segmentSeconds = 0;
    // The wall time from each segment's click to the click that ended it: what the movie holds.
    double recordedWall = 0;

    void start() {
        click.start();
        segmentSeconds = 0;
        bool called = false;
        recorder->start(RecordingTarget::display(1), {}, folder(), [&](std::optional<RecorderError> e, const QString&) {
            called = true;
            startError = e;
        });
        ASSERT_TRUE(waitFor(ScreenRecorder::State::recording)) << int(recorder->state());
        EXPECT_TRUE(called);
    }
    // Pauses, as a click does.
    void pause() {
        recordedWall += click.elapsed() / 1000.0;
        recorder->pause();
    }
    // Resumes, as a click does, once the recorder is paused.
    void resume() {
        ASSERT_TRUE(waitFor(ScreenRecorder::State::paused));
        click.start();
        segmentSeconds = 0;
        recorder->resume();
        ASSERT_TRUE(waitFor(ScreenRecorder::State::recording));
    }
    // Records `seconds` more of wall time (the files' own clock), counted from the click that
    // began the segment as the recording is, and as much on the manual clock.
    void record(double seconds) {
        segmentSeconds += seconds;
        while (click.elapsed() < qint64(segmentSeconds * 1000)) QTest::qWait(10);
        clock.advance(seconds);
    }
    std::optional<QString> stop() {
        if (recorder->state() == ScreenRecorder::State::recording) recordedWall += click.elapsed() / 1000.0;
        std::optional<QString> movie;
        bool done = false;
        recorder->stop([&](std::optional<QString> m) {
            movie = m;
            done = true;
        });
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < 60000) QTest::qWait(20);
        EXPECT_TRUE(done);
        return movie;
    }
    QStringList leftovers() const {
        return QDir(dir.file("caches")).entryList({"VeltoDeck-rec-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // The running recording's segment file `n` (1, 2, …).
    QString segment(int n) const {
        const QStringList folders = leftovers();
        return folders.isEmpty() ? QString() : dir.file("caches/" + folders.front() + QStringLiteral("/parte-%1.mov").arg(n));
    }
};

// The real module, with a look at what is noted while each join writes.
class WatchedStream final : public ScreenStream {
public:
    explicit WatchedStream(UnfinishedOutputs& unfinished) : m_unfinished(unfinished) {}
    std::expected<std::unique_ptr<ScreenSegment>, SegmentFailure> open(const SegmentPlan& plan) override {
        return stream().open(plan);
    }
    std::expected<void, JoinFailure> join(const QStringList& segments, const QString& output) override {
        notedWhileJoining = m_unfinished.noted();
        joinedInto = output;
        return stream().join(segments, output);
    }
    std::expected<MovieInfo, QString> inspect(const QString& path) override { return stream().inspect(path); }

    std::vector<QString> notedWhileJoining;
    QString joinedInto;

private:
    UnfinishedOutputs& m_unfinished;
};

// The real module, whose joins fail as told.
class FailingJoin final : public ScreenStream {
public:
    explicit FailingJoin(JoinFailure failure) : m_failure(std::move(failure)) {}
    std::expected<std::unique_ptr<ScreenSegment>, SegmentFailure> open(const SegmentPlan& plan) override {
        return stream().open(plan);
    }
    std::expected<void, JoinFailure> join(const QStringList&, const QString&) override {
        return std::unexpected(m_failure);
    }
    std::expected<MovieInfo, QString> inspect(const QString& path) override { return stream().inspect(path); }

private:
    JoinFailure m_failure;
};

// What ffprobe says of a movie's first video stream.
QJsonObject videoStream(const QString& path) {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                              "stream=r_frame_rate", "-of", "json", path});
    EXPECT_TRUE(ffprobe.waitForFinished(30000));
    const QJsonArray streams = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object()["streams"].toArray();
    return streams.isEmpty() ? QJsonObject() : streams.first().toObject();
}

}  // namespace

TEST(ScreenStream, ThreeSegmentsJoinIntoOneMovieWithTheirPacketsAndLength) {
    test::ScratchDir dir;
    const QStringList parts{writeSegment(dir.file("parte-1.mov"), 1.0), writeSegment(dir.file("parte-2.mov"), 0.7),
                            writeSegment(dir.file("parte-3.mov"), 1.2)};
    double sum = 0;
    for (const QString& part : parts) {
        auto info = stream().inspect(part);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->videoTracks, 1);
        EXPECT_EQ(info->audioTracks, 1);
        EXPECT_EQ(info->videoSize, QSize(320, 240));
        sum += info->seconds;
    }
    const QString movie = dir.file("joined.mov");
    ASSERT_TRUE(stream().join(parts, movie).has_value());
    auto joined = stream().inspect(movie);
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->videoTracks, 1);
    EXPECT_EQ(joined->audioTracks, 1);
    EXPECT_NEAR(joined->seconds, sum, 1.0 / 30);

    // Copied, not re-encoded: the same packets in the same order, stream by stream.
    std::map<int, QStringList> expected;
    for (const QString& part : parts)
        for (const auto& [index, sums] : packetSums(part)) expected[index] << sums;
    const std::map<int, QStringList> got = packetSums(movie);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got.at(0), expected.at(0));
    EXPECT_EQ(got.at(1), expected.at(1));
}

TEST(ScreenStream, ASegmentCutShortByAKillReadsToItsLastFragmentAndIsRescuedAtTheNextStart) {
    test::ScratchDir dir;
    const QString root = dir.file("caches");
    const QString folder = root + "/VeltoDeck-rec-2B0C6A0E-0000-4000-8000-000000000001";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString movie = dir.file("Vídeos/Gravação 2025-03-04 às 10.20.30.mov");
    QFile manifest(folder + "/manifest.json");
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write(QJsonDocument(QJsonObject{{"movie", movie}}).toJson());
    manifest.close();
    ScreenStream& s = stream();

    // This test binary records in a process of its own (the helper below), killed mid-segment.
    const QString part = folder + "/parte-1.mov";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTO_RECORD_UNTIL_KILLED", part);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ScreenStream.HelperRecordsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(part).size() > 0; }, 10000));
    QThread::msleep(4500);  // past the first keyframe after 2 s and the encoder's delay
    ASSERT_EQ(kill(pid_t(child.processId()), SIGKILL), 0);
    ASSERT_TRUE(child.waitForFinished(5000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    auto info = s.inspect(part);
    ASSERT_TRUE(info.has_value()) << info.error().toStdString();
    EXPECT_EQ(info->videoTracks, 1);
    EXPECT_GT(info->seconds, 1.0);  // fragments every 2 s: at least the first one is whole

    const auto rescued = ScreenRecorder::rescueLeftovers(root);
    ASSERT_EQ(rescued.size(), 1u);
    EXPECT_EQ(rescued[0].folder, dir.file("Vídeos/Gravação 2025-03-04 às 10.20.30.trechos"));
    EXPECT_TRUE(QFile::exists(rescued[0].folder + "/parte-1.mov"));
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(ScreenRecorder::rescueLeftovers(root).empty());
}

// The recording side of the test above, run only by it.
TEST(ScreenStream, HelperRecordsUntilKilled) {
    const QString path = qEnvironmentVariable("VELTO_RECORD_UNTIL_KILLED");
    if (path.isEmpty()) GTEST_SKIP() << "run by ASegmentCutShortByAKill…";
    auto segment = stream().open(SegmentPlan{pattern(), {tone()}, path, 30});
    ASSERT_TRUE(segment.has_value());
    std::atomic<bool> never{false};
    (*segment)->run(never);
}

TEST(ScreenRecorder, PausesMakeSegmentsThatAStopJoinsIntoTheListedMovie) {
    Recorder r;
    r.start();
    EXPECT_FALSE(r.startError);
    EXPECT_EQ(r.recorder->plannedMovie(), r.movie());
    ASSERT_EQ(r.leftovers().size(), 1);
    const QString segments = r.dir.file("caches/" + r.leftovers().front());
    EXPECT_EQ(QFileInfo(segments).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The captures folder made for the movie is the user's alone too.
    EXPECT_EQ(QFileInfo(r.folder()).permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
    r.record(1.0);
    r.pause();
    EXPECT_TRUE(r.recorder->isPaused());
    ASSERT_TRUE(r.waitFor(ScreenRecorder::State::paused));
    EXPECT_DOUBLE_EQ(r.recorder->elapsed(r.clock.now()), 1.0);
    r.clock.advance(5);  // paused time does not count
    EXPECT_DOUBLE_EQ(r.recorder->elapsed(r.clock.now()), 1.0);
    EXPECT_FALSE(r.recorder->startedAt());
    r.resume();
    r.record(1.0);
    r.pause();
    r.resume();
    EXPECT_EQ(*r.recorder->startedAt(), r.clock.now().addSecs(-2));
    r.record(1.0);
    EXPECT_DOUBLE_EQ(r.recorder->elapsed(r.clock.now()), 3.0);

    const std::optional<QString> movie = r.stop();
    ASSERT_EQ(movie, r.movie());
    EXPECT_EQ(r.recorder->state(), ScreenRecorder::State::idle);
    EXPECT_FALSE(r.recorder->lastError()) << r.recorder->lastError()->toStdString();
    auto info = stream().inspect(*movie);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->videoTracks, 1);
    EXPECT_EQ(info->audioTracks, 1);
    // Each segment runs from its click to the next: three seconds, and what the start took.
    EXPECT_NEAR(info->seconds, r.recordedWall, 0.5);
    EXPECT_TRUE(r.leftovers().isEmpty());  // the segments' folder goes once the movie reads back whole
    EXPECT_EQ(QDir(r.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(*movie).fileName()});
}

TEST(ScreenRecorder, OneSegmentIsMovedIntoPlaceAndATakenNameKeepsTheSegmentsBesideIt) {
    Recorder r(false);
    r.start();
    r.record(1.0);
    ASSERT_EQ(r.stop(), r.movie());
    EXPECT_EQ(stream().inspect(r.movie())->audioTracks, 0);

    // Something takes the movie's name while the recording runs: nothing is replaced, the
    // segments go beside it, named after it, and then with the next free number.
    ASSERT_TRUE(QFile::remove(r.movie()));
    for (const QString rescue : {"Gravação 2025-03-04 às 10.20.30.trechos", "Gravação 2025-03-04 às 10.20.30 2.trechos"}) {
        r.clock.setNow(QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)).toUTC());
        r.start();
        ASSERT_EQ(r.recorder->plannedMovie(), r.movie());
        QFile taken(r.movie());
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("someone else's");
        taken.close();
        r.record(1.0);
        EXPECT_EQ(r.stop(), std::nullopt);
        EXPECT_EQ(r.recorder->lastError(), QString("Não foi possível unir a gravação (outro arquivo já tem esse nome). "
                                                   "Os trechos foram salvos em “%1”.")
                                               .arg(rescue));
        EXPECT_TRUE(QFile::exists(r.folder() + "/" + rescue + "/parte-1.mov"));
        QFile kept(r.movie());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "someone else's");
        kept.close();
        ASSERT_TRUE(QFile::remove(r.movie()));
        EXPECT_TRUE(r.leftovers().isEmpty());
    }
}

TEST(ScreenRecorder, OverlappingCallsFollowTheStates) {
    Recorder r;
    // A stop with nothing running does nothing and reports nothing.
    bool called = false;
    r.recorder->stop([&](std::optional<QString>) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(r.recorder->state(), ScreenRecorder::State::idle);

    r.start();
    // A second start changes nothing.
    r.recorder->start(RecordingTarget::window(7), {}, r.dir.file("elsewhere"), [&](auto, auto) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(r.recorder->plannedMovie(), r.movie());
    r.record(1.0);

    // A stop while the pause still finishes its segment waits for it; a second stop does nothing.
    r.recorder->pause();
    EXPECT_EQ(r.recorder->state(), ScreenRecorder::State::pausing);
    int stops = 0;
    std::optional<QString> movie;
    r.recorder->stop([&](std::optional<QString> m) {
        ++stops;
        movie = m;
    });
    EXPECT_EQ(r.recorder->state(), ScreenRecorder::State::stopping);
    r.recorder->stop([&](std::optional<QString>) { ++stops; });
    r.recorder->resume();
    EXPECT_EQ(r.recorder->state(), ScreenRecorder::State::stopping);
    ASSERT_TRUE(r.waitFor(ScreenRecorder::State::idle, 60000));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(movie, r.movie());
}

TEST(ScreenRecorder, AResumeThatCannotOpenStaysPausedAndTheStopKeepsWhatWasRecorded) {
    Recorder r;
    r.start();
    r.record(1.0);
    r.pause();
    ASSERT_TRUE(r.waitFor(ScreenRecorder::State::paused));
    // The next segment's name is taken by a folder: its file cannot be made.
    const QString segments = r.dir.file("caches/" + r.leftovers().front());
    ASSERT_TRUE(QDir().mkpath(segments + "/parte-2.mov"));
    QSignalSpy changed(r.recorder.get(), &ScreenRecorder::stateChanged);
    r.recorder->resume();
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_EQ(r.recorder->state(), ScreenRecorder::State::paused);
    // Why, in our words: FFmpeg's go to the log.
    EXPECT_EQ(r.recorder->lastError(), "Não foi possível retomar a gravação: não foi possível gravar o arquivo.");

    const std::optional<QString> movie = r.stop();
    ASSERT_EQ(movie, r.movie());
    EXPECT_NEAR(stream().inspect(*movie)->seconds, r.recordedWall, 0.5);
}

// A start or a resume that cannot begin says why in our words; FFmpeg's and the system's own go to
// the log. Nothing is left recording.
TEST(ScreenRecorder, AStartOrAResumeThatCannotBeginSaysWhyInOurWords) {
    if (!test::SmallDisk::inChild()) return test::SmallDisk::runThisTestInChild();
    const auto startFails = [](Recorder& r) -> QString {
        std::optional<QString> reason;
        r.recorder->start(RecordingTarget::display(1), {}, r.folder(),
                          [&](std::optional<RecorderError> e, const QString& why) { reason = e ? why : QString(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return reason.has_value(); }, 20000));
        EXPECT_EQ(r.recorder->state(), ScreenRecorder::State::idle);
        return reason.value_or(QString());
    };
    {
        SCOPED_TRACE("the screen's picture cannot be read");
        Recorder r;
        r.sources->answer = RecordingSources{{"lavfi", "nenhuma_fonte", {}, false}, {}, QRectF(0, 0, 320, 240)};
        EXPECT_EQ(startFails(r), "Não foi possível iniciar a gravação: a imagem da tela não pôde ser lida.");
        EXPECT_TRUE(r.leftovers().isEmpty());
    }
    {
        SCOPED_TRACE("the disk of the segments turned read-only before the start");
        Recorder r;
        test::SmallDisk disk(r.dir.file("caches"), 8 << 20);
        ASSERT_TRUE(disk.isMounted());
        ASSERT_TRUE(disk.makeReadOnly());
        EXPECT_EQ(startFails(r), "Não foi possível criar a pasta dos trechos: o disco passou a ser somente leitura.");
    }
    {
        // Not another file with the folder's name: the way to it is gone.
        SCOPED_TRACE("a file where the segments' folder should be");
        Recorder r;
        test::writeAll(r.dir.file("caches"), "texto");
        EXPECT_EQ(startFails(r), "Não foi possível criar a pasta dos trechos: a pasta não existe mais.");
    }
    {
        SCOPED_TRACE("the disk of the segments turned read-only during a pause");
        Recorder r;
        test::SmallDisk disk(r.dir.file("caches"), 8 << 20);
        ASSERT_TRUE(disk.isMounted());
        r.start();
        r.record(0.6);
        r.pause();
        ASSERT_TRUE(r.waitFor(ScreenRecorder::State::paused));
        ASSERT_TRUE(disk.makeReadOnly());
        QSignalSpy changed(r.recorder.get(), &ScreenRecorder::stateChanged);
        r.recorder->resume();
        ASSERT_TRUE(changed.wait(20000));
        EXPECT_EQ(r.recorder->state(), ScreenRecorder::State::paused);
        EXPECT_EQ(r.recorder->lastError(), "Não foi possível retomar a gravação: o disco passou a ser somente leitura.");
    }
}

TEST(ScreenRecorder, RecordsAMovingPatternAtSixtyFramesASecondByDefault) {
    Recorder r(false, 0, 60);
    r.start();
    r.record(1.5);
    const std::optional<QString> movie = r.stop();
    ASSERT_EQ(movie, r.movie()) << r.recorder->lastError().value_or(QString()).toStdString();
    const QJsonObject video = videoStream(*movie);
    EXPECT_EQ(video["r_frame_rate"].toString(), "60/1");
}

TEST(ScreenRecorder, AJoinIsNotedWhileItWritesItsHiddenMovieAndForgottenOnceItIsNamed) {
    test::ScratchDir notes;
    UnfinishedOutputs unfinished(notes.file("unfinished-outputs.json"), std::nullopt, Clock::system());
    WatchedStream watched(unfinished);
    Recorder r(false, 30, 30, &watched, &unfinished);
    r.start();
    r.record(0.6);
    r.recorder->pause();
    r.resume();
    r.record(0.6);
    ASSERT_EQ(r.stop(), r.movie());
    ASSERT_FALSE(watched.joinedInto.isEmpty());
    EXPECT_EQ(FileNaming::folderOf(watched.joinedInto), r.folder());
    EXPECT_TRUE(UnfinishedOutputs::isHiddenName(FileNaming::fileNameOf(watched.joinedInto)));
    EXPECT_EQ(watched.notedWhileJoining, std::vector<QString>{watched.joinedInto});
    EXPECT_TRUE(unfinished.noted().empty());
    EXPECT_FALSE(QFile::exists(watched.joinedInto));
}

TEST(ScreenRecorder, ATrailerThatCannotBeWrittenEndsTheRecordingWithWhatCameBefore) {
    if (!test::SmallDisk::inChild()) return test::SmallDisk::runThisTestInChild();
    Recorder r;
    test::SmallDisk disk(r.dir.file("caches"), 4 << 20);
    ASSERT_TRUE(disk.isMounted());
    r.start();
    r.record(1.0);
    r.pause();
    const double first = r.recordedWall;
    r.resume();
    // The second segment's header is on the disk; then the disk fills, before its first
    // fragment: the pause's trailer has nowhere to write it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(r.segment(2)).size() > 0; }, 10000));
    ASSERT_GT(disk.fill(), 0);
    r.record(0.5);
    r.recorder->pause();
    // No stop is asked for: the recorder leaves the recording by itself and writes what it has.
    ASSERT_TRUE(r.waitFor(ScreenRecorder::State::idle, 60000)) << int(r.recorder->state());
    EXPECT_EQ(r.recorder->interruption(), "o disco ficou cheio");
    EXPECT_EQ(r.recorder->lastError(), "Gravação interrompida: o disco ficou cheio.");
    // The second segment ends with its last whole fragment (here none): the movie is the first.
    auto info = stream().inspect(r.movie());
    ASSERT_TRUE(info.has_value()) << info.error().toStdString();
    EXPECT_NEAR(info->seconds, first, 0.5);
    EXPECT_TRUE(r.leftovers().isEmpty());
}

// A join that fails leaves FFmpeg's words to the log: the reason shown is a refusal of the disk in
// our words, or the join's own text, inside the rescue's text.
TEST(ScreenRecorder, AFailedJoinIsReportedInOurWords) {
    struct Row {
        JoinFailure failure;
        QString reason;
    };
    const Row rows[] = {
        {{"No space left on device", ENOSPC}, "o disco ficou cheio"},
        // FFmpeg's own refusals come as errnos too.
        {{"Invalid argument", EINVAL}, "Não foi possível unir os trechos da gravação."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failure.words.toStdString());
        FailingJoin failing(row.failure);
        Recorder r(false, 30, 30, &failing);
        r.start();
        r.record(0.6);
        r.recorder->pause();
        r.resume();
        r.record(0.6);
        EXPECT_EQ(r.stop(), std::nullopt);
        EXPECT_EQ(r.recorder->lastError(), "Não foi possível unir a gravação (" + row.reason +
                                               "). Os trechos foram salvos em “Gravação 2025-03-04 às 10.20.30.trechos”.");
        const QString rescued = r.folder() + "/Gravação 2025-03-04 às 10.20.30.trechos";
        EXPECT_EQ(QDir(rescued).entryList({"parte-*.mov"}, QDir::Files, QDir::Name),
                  (QStringList{"parte-1.mov", "parte-2.mov"}));
        EXPECT_EQ(QDir(r.folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// The preview player on clips FFmpeg's command line makes: each picture's brightness tells its
// number and the sound is a steady tone, so that what is shown and heard can be read back. The
// sound stream is the test's: what it pulls is the clock.

#include "core/support/Clock.h"
#include "platform/memory/MemoryAudioPlayback.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioPlayer.h"
#include "system/studio/StudioRenderer.h"
#include "NumberedClips.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace velto;

namespace {

QString toneClip(const test::ScratchDir& dir) { return test::numberedClip(dir, true); }

StudioProject projectOf(const QString& clip, StudioStyle style = {}) {
    StudioProject p(QUuid::createUuid(), clip, 3.0, SharedTrack(), style,
                    QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC));
    p.trimEnd = 3.0;
    return p;
}

// The picture number shown in the middle of the video rectangle of a finished frame.
int shownPicture(const StudioProject& project, const QImage& frame) {
    const StudioRenderer renderer(project, 1);
    const Rect v = renderer.videoRect(QSizeF(64, 36));
    const int row = frame.height() - int(v.y + v.height / 2);
    return test::pictureNumber(frame.pixel(int(v.midX()), row));
}

// The canvas's corner: the background alone, far from the video's shadow.
bool cornerIs(const QImage& frame, QColor colour) {
    const QColor c = frame.pixelColor(2, 2);
    return std::abs(c.red() - colour.red()) <= 2 && std::abs(c.green() - colour.green()) <= 2 &&
           std::abs(c.blue() - colour.blue()) <= 2;
}

double peak(const std::vector<float>& samples, size_t from) {
    double most = 0;
    for (size_t i = from; i < samples.size(); ++i) most = std::max(most, double(std::abs(samples[i])));
    return most;
}

struct Player {
    MemoryAudioPlayback playback;
    ManualClock clock;
    StudioPlayer player{playback, clock};
    QSignalSpy frames{&player, &StudioPlayer::frameChanged};
    QSignalSpy seeks{&player, &StudioPlayer::seekFinished};
    QSignalSpy times{&player, &StudioPlayer::timeChanged};

    bool seekAndWait(double t) {
        seeks.clear();
        player.seek(t);
        return seeks.wait(10000) || !seeks.isEmpty();
    }
    double lastFrameTime() const { return frames.isEmpty() ? -1 : frames.last().at(1).toDouble(); }
    // Lets the stream play `seconds` in tenths while the test's clock moves `clockPerTenth` for
    // each, and waits each time for the picture due at the time played.
    void playFor(double seconds, double clockPerTenth = 0.1) {
        MemoryPlaybackStream* stream = playback.last;
        for (int i = 0; i < int(std::lround(seconds * 10)) && player.isPlaying(); ++i) {
            stream->pull(PlaybackStream::rate / 10);
            clock.advance(clockPerTenth);
            // The clip's last picture is at 2.9 s.
            const double due = std::min(std::floor(player.time() * 10 + 1e-6) / 10, 2.9);
            QTest::qWaitFor([&] { return lastFrameTime() >= due - 1e-6; }, 5000);
        }
    }
};

}  // namespace

TEST(StudioPlayer, OpensAtTheTrimStartAndSeeksShowExactlyThatPicture) {
    test::ScratchDir dir;
    const QString clip = toneClip(dir);
    Player p;
    StudioProject project = projectOf(clip);
    project.trimStart = 1.25;
    p.player.setProject(project);
    ASSERT_TRUE(p.seeks.wait(10000));
    EXPECT_DOUBLE_EQ(p.player.time(), 1.25);
    EXPECT_EQ(shownPicture(project, p.player.frame()), 12);
    EXPECT_EQ(p.player.frame().size(), StudioRenderer(project, 1).canvas());

    struct Case {
        double seek;
        double time;
        int picture;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0.99, 0.99, 9}, Case{1.0, 1.0, 10}, Case{2.45, 2.45, 24},
                          Case{0.35, 0.35, 3}, Case{-3, 0, 0}, Case{99, 3, 29}}) {
        SCOPED_TRACE(c.seek);
        ASSERT_TRUE(p.seekAndWait(c.seek));
        EXPECT_DOUBLE_EQ(p.player.time(), c.time);
        EXPECT_DOUBLE_EQ(p.seeks.last().at(0).toDouble(), c.time);
        EXPECT_EQ(shownPicture(project, p.player.frame()), c.picture);
    }
    // Nothing ticks while paused.
    p.times.clear();
    p.clock.advance(1);
    EXPECT_TRUE(p.times.isEmpty());
}

TEST(StudioPlayer, ANewLookWhilePausedRedrawsTheSamePicture) {
    test::ScratchDir dir;
    const QString clip = toneClip(dir);
    Player p;
    StudioStyle style;
    style.background = StudioBackground::color(QStringLiteral("#ff0000"));
    const StudioProject red = projectOf(clip, style);
    p.player.setProject(red);
    ASSERT_TRUE(p.seeks.wait(10000));
    ASSERT_TRUE(p.seekAndWait(1.7));
    EXPECT_TRUE(cornerIs(p.player.frame(), Qt::red));

    StudioProject blue = red;
    blue.style.background = StudioBackground::color(QStringLiteral("#0000ff"));
    p.frames.clear();
    p.player.setProject(blue);
    ASSERT_TRUE(p.frames.wait(10000));
    EXPECT_TRUE(cornerIs(p.player.frame(), Qt::blue));
    EXPECT_EQ(shownPicture(blue, p.player.frame()), 17);
    EXPECT_DOUBLE_EQ(p.frames.last().at(1).toDouble(), 1.7);
    EXPECT_DOUBLE_EQ(p.player.time(), 1.7);
    // The same video is not opened again: no seek back to the start.
    EXPECT_TRUE(p.seeks.size() <= 1);
}

TEST(StudioPlayer, PlaysToTheSoundClockWithTheStyleVolumeAndStopsAtTheEnd) {
    test::ScratchDir dir;
    const QString clip = toneClip(dir);
    Player p;
    StudioStyle style;
    style.systemVolume = 0.5;
    p.player.setProject(projectOf(clip, style));
    ASSERT_TRUE(p.seeks.wait(10000));
    ASSERT_TRUE(p.playback.last);
    EXPECT_FALSE(p.playback.last->isRunning());

    QSignalSpy playing(&p.player, &StudioPlayer::playingChanged);
    p.player.play();
    EXPECT_TRUE(p.player.isPlaying());
    EXPECT_TRUE(p.playback.last->isRunning());
    p.times.clear();
    // The sound server plays at half the pace of the test's clock: the time is the sound's.
    p.playFor(1.0, 0.2);
    EXPECT_NEAR(p.player.time(), 1.0, 1e-6);
    // A tick every 1/30 s of the clock, never going back.
    EXPECT_NEAR(p.times.size(), 60, 1);
    for (int i = 1; i < p.times.size(); ++i) EXPECT_GE(p.times[i].at(0).toDouble(), p.times[i - 1].at(0).toDouble());
    // The pictures went forward with the sound, and the last one is the one due at 1 s.
    EXPECT_GE(p.frames.size(), 5);
    EXPECT_NEAR(p.lastFrameTime(), 1.0, 1e-6);
    // The tone (1/8 in the file) at half its volume.
    const std::vector<float> heard = p.playback.last->heard();
    ASSERT_EQ(heard.size(), size_t(PlaybackStream::rate) * 2);
    EXPECT_NEAR(peak(heard, heard.size() / 2), 0.0625, 0.006);

    // The stream stalls (the server takes nothing for half a second): the ticks go on at the time
    // played, and once a tenth more is played its picture is the latest.
    p.times.clear();
    p.frames.clear();
    p.clock.advance(0.5);
    ASSERT_GE(p.times.size(), 14);
    for (const auto& t : p.times) EXPECT_NEAR(t.at(0).toDouble(), 1.0, 1e-6);
    p.playFor(0.1);
    EXPECT_NEAR(p.player.time(), 1.1, 1e-6);
    ASSERT_FALSE(p.frames.isEmpty());
    for (const auto& f : p.frames) EXPECT_LE(f.at(1).toDouble(), 1.1 + 1e-6);

    p.player.pause();
    EXPECT_FALSE(p.playback.last->isRunning());
    p.times.clear();
    p.clock.advance(1);
    EXPECT_TRUE(p.times.isEmpty());

    // At the end of the video it pauses by itself.
    QSignalSpy ended(&p.player, &StudioPlayer::ended);
    ASSERT_TRUE(p.seekAndWait(2.8));
    p.player.play();
    p.playFor(0.3);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(p.player.isPlaying());
    EXPECT_DOUBLE_EQ(p.player.time(), 3.0);
    ASSERT_GE(playing.size(), 4);
    EXPECT_FALSE(playing.last().at(0).toBool());
}

// The clock starts from a seek's picture, not before it: a first picture that takes long to come
// (a video just opened, a busy machine) would otherwise be played past unseen while the time runs
// on. The worker is held at the moment it restarts its clock for a seek made while playing: by
// then the picture of that time has been drawn, and what the server takes meanwhile is silence,
// not the sound of the time left; play then goes on from the picture.
TEST(StudioPlayer, ASeeksClockStartsOnceItsPictureIsDrawn) {
    test::ScratchDir dir;
    const QString clip = toneClip(dir);
    Player p;
    const StudioProject project = projectOf(clip);
    p.player.setProject(project);
    ASSERT_TRUE(p.seeks.wait(10000));
    p.player.play();
    p.playFor(0.3);
    ASSERT_NEAR(p.player.time(), 0.3, 1e-6);

    MemoryPlaybackStream* stream = p.playback.last;
    std::atomic<bool> restarting{false}, release{false};
    stream->onFlush = [&] {
        restarting = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    p.seeks.clear();
    p.player.seek(2.0);
    const bool held = QTest::qWaitFor([&] { return restarting.load(); }, 10000);
    // Whatever the worker posted before it reached the restart arrives now.
    QCoreApplication::sendPostedEvents();
    const double shownWhenRestarting = p.lastFrameTime();
    const std::vector<float> heardMeanwhile = stream->pull(PlaybackStream::rate / 20);
    release = true;
    ASSERT_TRUE(held);
    ASSERT_TRUE(p.seeks.wait(10000) || !p.seeks.isEmpty());
    stream->onFlush = nullptr;
    EXPECT_NEAR(shownWhenRestarting, 2.0, 1e-6) << "the clock restarted before the seek's picture was drawn";
    ASSERT_FALSE(heardMeanwhile.empty());
    EXPECT_LT(peak(heardMeanwhile, 0), 1e-6);
    EXPECT_EQ(shownPicture(project, p.player.frame()), 20);

    p.playFor(0.2);
    EXPECT_NEAR(p.player.time(), 2.2, 1e-6);
    EXPECT_NEAR(p.lastFrameTime(), 2.2, 1e-6);
}

TEST(StudioPlayer, WithoutASoundServerTheClockRuns) {
    test::ScratchDir dir;
    const QString clip = toneClip(dir);
    Player p;
    p.playback.available = false;
    const StudioProject project = projectOf(clip);
    p.player.setProject(project);
    ASSERT_TRUE(p.seeks.wait(10000));
    p.player.play();
    for (int i = 0; i < 15; ++i) p.clock.advance(1.0 / 30);
    EXPECT_NEAR(p.player.time(), 0.5, 1e-6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.lastFrameTime() >= 0.5 - 1e-6; }, 5000));
    EXPECT_EQ(shownPicture(project, p.player.frame()), 5);
}

TEST(StudioPlayer, ThumbnailsAtTheMiddlesOfEighteenSlices) {
    test::ScratchDir dir;
    const QString clip = toneClip(dir);
    const QList<QImage> made = StudioPlayer::thumbnails(clip, 3.0);
    ASSERT_EQ(made.size(), 18);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        // Small pictures are not enlarged.
        EXPECT_EQ(made[i].size(), QSize(64, 36));
        EXPECT_EQ(test::pictureNumber(made[i].pixel(32, 18)), int(std::floor((i + 0.5) * 3 / 18 * 10 + 1e-9)));
    }
    // A video of no length: every one is the first picture.
    for (const QImage& image : StudioPlayer::thumbnails(clip, 0)) EXPECT_EQ(qGreen(image.pixel(32, 18)), 0);
    EXPECT_TRUE(StudioPlayer::thumbnails(dir.file("nada.mp4"), 3).isEmpty());

    // Through the player: all at once.
    Player p;
    p.player.setProject(projectOf(clip));
    QSignalSpy ready(&p.player, &StudioPlayer::thumbnailsReady);
    p.player.loadThumbnails();
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().at(0).value<QList<QImage>>().size(), 18);
}

namespace {

// Channels' mean absolute difference, and the share of pixels off by more than 48 in a channel.
std::pair<double, double> difference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    qint64 far = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            far += d > 48;
        }
    const double n = double(x.width()) * x.height();
    return {sum / (3 * n), double(far) / n};
}

// A project with everything the renderer places: the pointer off-centre, a click ring, a shadow.
StudioProject placedProject(const QString& clip) {
    CursorTrack track;
    track.samples = {{0, 0.3, 0.6}, {3, 0.3, 0.6}};
    track.clicks = {{1.1, 0.3, 0.6, false}};
    StudioProject p(QUuid::createUuid(), clip, 3.0, std::move(track), StudioStyle(),
                    QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC));
    p.trimEnd = 3.0;
    p.trimStart = 1.25;
    return p;
}

}  // namespace

TEST(StudioPlayer, DrawsAtTheViewsSizeWhatTheFullFrameShowsScaledDown) {
    test::ScratchDir dir;
    const QString clip = toneClip(dir);
    const StudioProject project = placedProject(clip);
    const QImage whole = *StudioPlayer::renderedFrame(project, 1.25);
    struct Case {
        QSize view;
        bool full;  // larger than the canvas: drawn at the canvas's own size
    };
    for (const Case& c : {Case{{480, 400}, false}, Case{{300, 900}, false}, Case{{641, 381}, false},
                          Case{{4000, 3000}, true}}) {
        SCOPED_TRACE(c.view.width());
        Player p;
        p.player.setViewSize(c.view);
        p.player.setProject(project);
        ASSERT_TRUE(p.seeks.wait(10000));
        const QImage shown = p.player.frame();
        if (c.full) {
            EXPECT_EQ(shown.size(), whole.size());
            EXPECT_EQ(shown, whole);
            continue;
        }
        // Fits the view and fills it one way (the height is rounded to an even number).
        EXPECT_LE(shown.width(), c.view.width());
        EXPECT_LE(shown.height(), c.view.height());
        EXPECT_TRUE(shown.width() == c.view.width() || std::abs(shown.height() - c.view.height()) <= 1);
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(whole.width()) / whole.height(), 0.02);
        const QImage scaled = whole.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const auto [mean, far] = difference(shown, scaled);
        // The video rectangle snaps to whole pixels at each size, so its edges may differ by a line.
        EXPECT_LT(mean, 1.0);
        EXPECT_LT(far, 0.012);
        const StudioRenderer small(project, StudioPlayer::previewFactor(project, c.view));
        const Rect v = small.videoRect(QSizeF(64, 36));
        EXPECT_EQ(test::pictureNumber(shown.pixel(int(v.midX()), shown.height() - int(v.y + v.height / 2))), 12);
    }
}

TEST(StudioPlayer, ANewViewSizeWhilePausedRedrawsTheSamePictureAtIt) {
    test::ScratchDir dir;
    const QString clip = toneClip(dir);
    Player p;
    const StudioProject project = projectOf(clip);
    p.player.setProject(project);
    ASSERT_TRUE(p.seeks.wait(10000));
    ASSERT_TRUE(p.seekAndWait(1.7));
    const QSize canvas = p.player.frame().size();
    p.frames.clear();
    p.player.setViewSize(QSize(canvas.width() / 4, canvas.height()));
    ASSERT_TRUE(p.frames.wait(10000));
    EXPECT_EQ(p.player.frame().width(), canvas.width() / 4);
    EXPECT_DOUBLE_EQ(p.frames.last().at(1).toDouble(), 1.7);
    const StudioRenderer small(project, StudioPlayer::previewFactor(project, QSize(canvas.width() / 4, canvas.height())));
    const Rect v = small.videoRect(QSizeF(64, 36));
    EXPECT_EQ(test::pictureNumber(p.player.frame().pixel(int(v.midX()), p.player.frame().height() - int(v.y + v.height / 2))), 17);
    // Back to no view: the canvas again.
    p.frames.clear();
    p.player.setViewSize(QSize());
    ASSERT_TRUE(p.frames.wait(10000));
    EXPECT_EQ(p.player.frame().size(), canvas);
}

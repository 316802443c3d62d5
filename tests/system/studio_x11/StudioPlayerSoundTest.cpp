// The preview player with the desktop session's sound server (a PulseAudio whose only output is a
// null sink, scripts/desktop-session): its tone reaches the sink, and the pictures keep to the
// time the server has played.

#include "core/support/Clock.h"
#include "core/studio/StudioProject.h"
#include "platform/linux/PulsePlayback.h"
#include "system/studio/StudioPlayer.h"
#include "support/SinkRecording.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace velto;

namespace {

void pactl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(5000);
    EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString();
}

}  // namespace

TEST(StudioPlayerSound, TheToneReachesTheSinkAndPicturesFollowThePlayedTime) {
    pactl({"set-default-sink", "velto_null"});
    pactl({"set-sink-mute", "velto_null", "0"});
    pactl({"set-sink-volume", "velto_null", "100%"});
    test::ScratchDir dir;
    const QString clip = dir.file("tom.mp4");
    // A 440 Hz tone of amplitude 1/8 in each channel.
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                             "color=c=gray:s=320x180:r=30:d=4", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=4,pan=stereo|c0=c0|c1=c0", "-c:v",
                             "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k", "-shortest", clip});

    test::SinkRecording sink;
    ASSERT_TRUE(sink.waitUntilRecording());
    // Before the player, the sink is silent.
    EXPECT_EQ(sink.louder(0.01f), size_t(0));

    PulsePlayback playback;
    ManualClock clock;
    {
        StudioPlayer player(playback, clock);
        QSignalSpy frames(&player, &StudioPlayer::frameChanged);
        QSignalSpy seeks(&player, &StudioPlayer::seekFinished);
        StudioProject project(QUuid::createUuid(), clip, 4.0, SharedTrack(), StudioStyle(),
                              QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC));
        project.trimEnd = 4.0;
        player.setProject(project);
        ASSERT_TRUE(seeks.wait(10000));
        player.play();
        // Pictures are drawn as the server plays (the test's clock stands still): 1.5 s of them
        // within a generous wait.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !frames.isEmpty() && frames.last().at(1).toDouble() >= 1.5; }, 15000));
        // The ticks read the server's clock: it has played about as far as the pictures go.
        clock.advance(StudioPlayer::tickInterval);
        EXPECT_GT(player.time(), 1.3);
        EXPECT_LT(player.time(), 2.5);
        // About a second of the tone has come out of the sink: two thirds of a sine's samples lie
        // above half its height, in two channels.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sink.louder(0.0625f) > size_t(60000); }, 15000))
            << sink.samples().size() << " samples, " << sink.louder(0.0625f) << " loud";
        player.pause();
    }

    // The tone as the file holds it, at full volume.
    double most = 0;
    for (float s : sink.samples()) most = std::max(most, double(std::abs(s)));
    EXPECT_NEAR(most, 0.125, 0.012);
}

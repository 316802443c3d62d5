// The preview player with the desktop session's sound server (a PulseAudio whose only output is a
// null sink, scripts/desktop-session): its tone reaches the sink, and the pictures keep to the
// time the server has played.

#include "core/support/Clock.h"
#include "core/studio/StudioProject.h"
#include "platform/linux/PulsePlayback.h"
#include "system/studio/StudioPlayer.h"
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
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                             "color=c=gray:s=320x180:r=30:d=4", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=4", "-ac", "2", "-c:v", "libx264",
                             "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});

    // What the sink plays, as 32-bit floats.
    const QString heard = dir.file("ouvido.raw");
    QProcess recorder;
    recorder.start(QStringLiteral("parecord"), {"-d", "velto_null.monitor", "--raw", "--format=float32le",
                                               "--channels=2", "--rate=48000", heard});
    ASSERT_TRUE(recorder.waitForStarted(5000));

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
        // Pictures are drawn as the server plays: 1.5 s of them within a generous wait.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !frames.isEmpty() && frames.last().at(1).toDouble() >= 1.5; }, 15000));
        // The ticks read the server's clock: it has played about as far as the pictures go.
        clock.advance(StudioPlayer::tickInterval);
        EXPECT_GT(player.time(), 1.3);
        EXPECT_LT(player.time(), 2.5);
        player.pause();
    }
    recorder.terminate();
    recorder.waitForFinished(5000);

    QFile file(heard);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    // The tone (1/8 spread over two channels, ÷√2) for over a second of it.
    size_t loud = 0;
    double most = 0;
    for (float s : samples) {
        most = std::max(most, double(std::abs(s)));
        if (std::abs(s) > 0.04) ++loud;
    }
    EXPECT_NEAR(most, 0.125 / std::sqrt(2.0), 0.012);
    EXPECT_GT(loud, size_t(48000));
}

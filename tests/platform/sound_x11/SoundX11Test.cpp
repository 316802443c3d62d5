// The sound server of the desktop session (a PulseAudio with a null sink, scripts/desktop-session),
// read and written through the application's own client.

#include "platform/linux/LinuxCaptureUse.h"
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/PulsePlayback.h"
#include "support/X11Client.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QString pactl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(5000);
    EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The first channel's raw volume of the default sink, as the server keeps it.
int sinkVolume() {
    const QString text = pactl({"get-sink-volume", "@DEFAULT_SINK@"});
    const QStringList fields = text.section(':', 2).trimmed().split(' ', Qt::SkipEmptyParts);
    return fields.value(0).toInt();
}

// A module loaded for one test and unloaded after it.
struct Module {
    QString index;
    explicit Module(const QStringList& args) { index = pactl(QStringList{"load-module"} + args); }
    ~Module() { pactl({"unload-module", index}); }
};

// A recording that runs until the object goes.
struct Recording {
    QProcess process;
    Recording(const QString& source, const QString& applicationId) {
        QStringList args{"-d", source, "--raw"};
        if (!applicationId.isEmpty()) args << "--property=application.id=" + applicationId;
        args << "/dev/null";
        process.start(QStringLiteral("parecord"), args);
        process.waitForStarted(5000);
    }
    ~Recording() {
        process.terminate();
        process.waitForFinished(3000);
    }
};

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        pactl({"set-default-sink", "velto_null"});
        pactl({"set-sink-mute", "velto_null", "0"});
        pactl({"set-sink-volume", "velto_null", "30%"});
        output.start();
        ASSERT_TRUE(output.serverAnswers());
        ASSERT_TRUE(test::waitFor([&] {
            const auto d = output.defaultOutput();
            return d && d->name == QStringLiteral("Saída de teste") && std::abs(d->volume - 0.3f) < 0.001f;
        }));
    }
    PulseAudioOutput output;
};

}  // namespace

TEST_F(Sound, TheDefaultSinkIsTheOutput) {
    const auto device = output.defaultOutput();
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->canSetVolume);
    EXPECT_FALSE(device->muted);
    EXPECT_NEAR(device->volume, 19660.0f / 65536.0f, 1e-6f);  // pactl's 30 %
}

TEST_F(Sound, WritesReachTheServerAndKeepTheBalance) {
    pactl({"set-sink-volume", "velto_null", "40%", "20%"});
    ASSERT_TRUE(test::waitFor([&] { return std::abs(output.defaultOutput()->volume - 0.4f) < 0.001f; }));
    const quint32 id = output.defaultOutput()->id;
    ASSERT_TRUE(output.setVolume(id, 0.375f));
    const QString volume = pactl({"get-sink-volume", "velto_null"});
    EXPECT_TRUE(volume.contains(QStringLiteral("24576"))) << volume.toStdString();   // the loudest channel
    EXPECT_TRUE(volume.contains(QStringLiteral("12288"))) << volume.toStdString();   // half of it, as before
    ASSERT_TRUE(output.setMuted(id, true));
    EXPECT_EQ(pactl({"get-sink-mute", "velto_null"}), QStringLiteral("Mute: yes"));
    // A device that is not the default is refused.
    EXPECT_FALSE(output.setVolume(id + 1000, 0.5f));
}

TEST_F(Sound, ChangesMadeElsewhereAreAnnounced) {
    QSignalSpy changed(&output, &AudioOutput::outputChanged);
    pactl({"set-sink-volume", "velto_null", "50%"});
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_NEAR(output.defaultOutput()->volume, 0.5f, 0.001f);
    pactl({"set-sink-mute", "velto_null", "1"});
    ASSERT_TRUE(test::waitFor([&] { return output.defaultOutput()->muted; }));

    QSignalSpy switched(&output, &AudioOutput::defaultOutputChanged);
    Module second({"module-null-sink", "sink_name=velto_second", "sink_properties=device.description=Fones"});
    pactl({"set-default-sink", "velto_second"});
    ASSERT_TRUE(test::waitFor([&] { return output.defaultOutput() && output.defaultOutput()->name == "Fones"; }));
    EXPECT_TRUE(test::waitFor([&] { return switched.count() >= 1; }));
    pactl({"set-default-sink", "velto_null"});
    ASSERT_TRUE(test::waitFor([&] { return output.defaultOutput()->name == QStringLiteral("Saída de teste"); }));
}

TEST_F(Sound, RecordingStreamsAndTheDefaultInput) {
    LinuxCaptureUse capture;
    Module microphone({"module-null-source", "source_name=velto_mic", "description=Microfone"});
    pactl({"set-default-source", "velto_mic"});
    ASSERT_TRUE(test::waitFor([&] { return output.isDefaultInputRunning() == std::optional<bool>(false); }));
    EXPECT_TRUE(capture.processesCapturingInput().isEmpty());
    {
        // A copy of what the output plays is not the microphone.
        Recording monitor(QStringLiteral("velto_null.monitor"), QStringLiteral("org.test.Espelho"));
        Recording recorder(QStringLiteral("velto_mic"), QStringLiteral("org.test.Gravador"));
        Recording unnamed(QStringLiteral("velto_mic"), QString());
        ASSERT_TRUE(test::waitFor([&] { return capture.processesCapturingInput().size() == 2; }));
        // Without an application id, the program (parecord is pacat). The two started together:
        // the server lists them in the order they reached it.
        QStringList capturing = capture.processesCapturingInput();
        capturing.sort();
        EXPECT_EQ(capturing, (QStringList{"org.test.Gravador", "pacat"}));
        ASSERT_TRUE(test::waitFor([&] { return output.isDefaultInputRunning() == std::optional<bool>(true); }));
    }
    ASSERT_TRUE(test::waitFor([&] { return capture.processesCapturingInput().isEmpty(); }));
    ASSERT_TRUE(test::waitFor([&] { return output.isDefaultInputRunning() == std::optional<bool>(false); }));
}

// A playback stream made long before it first plays (a studio editor left open before its first
// Play): held, it has played nothing however often it is asked, a flush keeps that, and once it
// runs its time counts from there, never ahead of the wall clock.
TEST_F(Sound, APlaybackStreamHeldAWhilePlaysFromNothing) {
    PulsePlayback playback;
    auto stream = playback.open(QStringLiteral("Teste"), [](float* out, qsizetype frames) {
        std::fill(out, out + 2 * frames, 0.f);
    });
    ASSERT_TRUE(stream);
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 1500) {
        EXPECT_EQ(stream->played(), std::optional<double>(0.0)) << "after " << held.elapsed() << " ms held";
        QTest::qWait(100);
    }
    stream->flush();
    EXPECT_EQ(stream->played(), std::optional<double>(0.0));

    QElapsedTimer running;
    running.start();
    stream->setRunning(true);
    ASSERT_TRUE(test::waitFor([&] { return stream->played().value_or(0) >= 0.3; }, 10000));
    const double played = stream->played().value_or(0);
    EXPECT_LE(played, running.elapsed() / 1000.0 + 0.05);
    // And it goes on.
    ASSERT_TRUE(test::waitFor([&] { return stream->played().value_or(0) >= played + 0.2; }, 10000));
    stream->setRunning(false);
}

#include "core/support/Clock.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "support/TestEnvironment.h"
#include "system/audio/AudioService.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;

namespace {

AudioOutputDevice speakers(float volume = 0.5f, bool muted = false) {
    return {7, QStringLiteral("Alto-falantes"), volume, muted, true};
}

struct Fixture {
    ManualClock clock;
    MemoryAudioOutput output;
    AudioService audio{output, clock};
    int changes = 0;

    explicit Fixture(std::optional<AudioOutputDevice> device = speakers()) {
        output.switchOutput(device);
        QObject::connect(&audio, &AudioService::changed, [this] { ++changes; });
        audio.start();
    }
};

}  // namespace

TEST(AudioService, BeforeStartItHoldsItsNeutralValuesAndTheFirstReadIsSilent) {
    ManualClock clock;
    MemoryAudioOutput output;
    output.switchOutput(speakers(0.8f));
    AudioService audio(output, clock);
    int changes = 0;
    QObject::connect(&audio, &AudioService::changed, [&] { ++changes; });
    EXPECT_EQ(audio.volume(), 0);
    EXPECT_FALSE(audio.canSetVolume());
    EXPECT_EQ(audio.outputName(), QStringLiteral("—"));

    audio.start();
    EXPECT_FLOAT_EQ(audio.volume(), 0.8f);
    EXPECT_TRUE(audio.canSetVolume());
    EXPECT_EQ(audio.outputName(), QStringLiteral("Alto-falantes"));
    // Recorded, but the first read after start never calls the handler.
    ASSERT_TRUE(audio.lastChange());
    EXPECT_FALSE(audio.lastChange()->sincePrevious);
    EXPECT_EQ(changes, 0);
}

// The step rule: snap to the grid of sixteenths (sixty-fourths when fine), halves away from zero,
// then one step; nothing below 0 (which mutes) or above 1.
TEST(AudioService, StepsOnTheGrid) {
    struct Case {
        float volume;
        bool muted;
        bool up;
        bool fine;
        float written;
        bool mutedAfter;
        const char* logged;
    };
    const Case cases[] = {
        {0.30f, false, true, false, 0.375f, false, "37%"},
        {0.30f, false, false, false, 0.25f, false, "25%"},
        {0.09375f, false, true, false, 3.0f / 16, false, "18%"},  // 1.5 steps rounds away from zero
        {0.5f, true, true, false, 1.0f / 16, false, "6%"},         // from mute, starting at 0
        {1.0f / 16, false, false, false, 0.0f, true, "0%"},
        {0.5f, true, false, false, 0.0f, true, "0%"},              // already muted: 0 written, mutes again
        {0.02f, false, false, true, 0.0f, true, "0%"},             // 1.28 fine steps rounds to 1
        {0.02f, false, true, true, 2.0f / 64, false, "3%"},
        {1.0f, false, true, false, 1.0f, false, "100%"},
    };
    for (const Case& c : cases) {
        Fixture f(speakers(c.volume, c.muted));
        test::LogCapture log;
        f.changes = 0;
        f.audio.step(c.up, c.fine);
        EXPECT_FLOAT_EQ(f.output.defaultOutput()->volume, c.written) << c.volume << " up " << c.up;
        EXPECT_FLOAT_EQ(f.audio.volume(), c.written) << c.volume << " up " << c.up;
        EXPECT_EQ(f.audio.isMuted(), c.mutedAfter) << c.volume << " up " << c.up;
        EXPECT_EQ(f.output.defaultOutput()->muted, c.mutedAfter) << c.volume << " up " << c.up;
        EXPECT_TRUE(log.contains(QStringLiteral("Volume ajustado pelo Velto Deck: %1 (AudioService.cpp:")
                                     .arg(QString::fromLatin1(c.logged))))
            << c.volume << " up " << c.up;
        // The step itself reports once, whatever the output announced.
        EXPECT_GE(f.changes, 1);
    }
}

// The information line gives the percent; the caller is named on a debug line only.
TEST(AudioService, SetVolumeClampsLogsTheCutPercentAndTheCaller) {
    Fixture f;
    test::LogCapture log;
    f.audio.setVolume(1.7f);
    EXPECT_FLOAT_EQ(f.audio.volume(), 1.0f);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].type, QtInfoMsg);
    EXPECT_EQ(log.entries()[0].message, QStringLiteral("Volume ajustado pelo Velto Deck: 100%"));
    EXPECT_EQ(log.entries()[1].type, QtDebugMsg);
    EXPECT_TRUE(log.entries()[1].message.startsWith(QStringLiteral("Volume ajustado pelo Velto Deck: 100% (AudioServiceTest.cpp:")));
    f.audio.setVolume(0.375f);
    EXPECT_TRUE(log.contains(QStringLiteral("Volume ajustado pelo Velto Deck: 37% (")));
    f.audio.setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(f.audio.volume(), 0.0f);
}

TEST(AudioService, AVolumeAboveZeroUnmutesAndARefusedWriteChangesNothing) {
    Fixture f(speakers(0.8f, true));
    f.audio.setVolume(0.4f);
    EXPECT_FALSE(f.audio.isMuted());
    EXPECT_FLOAT_EQ(f.audio.volume(), 0.4f);

    f.output.refuseWrites(true);
    test::LogCapture log;
    f.audio.setVolume(0.9f);
    f.audio.setMuted(true);
    EXPECT_FLOAT_EQ(f.audio.volume(), 0.4f);
    EXPECT_FALSE(f.audio.isMuted());
    // The log line is written before the device is touched, whatever the outcome.
    EXPECT_TRUE(log.contains(QStringLiteral("Volume ajustado pelo Velto Deck: 90%")));
}

TEST(AudioService, ChangesOfOtherProgramsAreRecordedWithTheTimeSinceThePrevious) {
    Fixture f(speakers(0.5f));
    f.output.changeOutput(0.5625f, false);
    ASSERT_EQ(f.changes, 1);
    EXPECT_FLOAT_EQ(f.audio.lastChange()->from, 0.5f);
    EXPECT_FLOAT_EQ(f.audio.lastChange()->to, 0.5625f);
    EXPECT_FALSE(f.audio.lastChange()->muteChanged);

    f.clock.advance(0.2);
    f.output.changeOutput(0.5625f, true);
    ASSERT_EQ(f.changes, 2);
    EXPECT_TRUE(f.audio.lastChange()->muteChanged);
    ASSERT_TRUE(f.audio.lastChange()->sincePrevious);
    EXPECT_NEAR(*f.audio.lastChange()->sincePrevious, 0.2, 1e-9);

    // Below the threshold: the value follows, but it is no change.
    const VolumeChange before = *f.audio.lastChange();
    f.output.changeOutput(0.5633f, true);
    EXPECT_FLOAT_EQ(f.audio.volume(), 0.5633f);
    EXPECT_EQ(*f.audio.lastChange(), before);
    EXPECT_EQ(f.changes, 2);
}

TEST(AudioService, AStepThatReadsBackExactlyRecordsNothingNew) {
    Fixture f(speakers(0.5f));
    const VolumeChange before = *f.audio.lastChange();
    f.audio.step(true, false);
    QCoreApplication::processEvents();  // the output's own notice of the write
    EXPECT_FLOAT_EQ(f.audio.volume(), 0.5625f);
    EXPECT_EQ(*f.audio.lastChange(), before);
    EXPECT_EQ(f.changes, 1);  // by the step
}

TEST(AudioService, FollowsTheDefaultOutputAndItsNameOnlyOnASwitch) {
    Fixture f(speakers(0.5f));
    f.output.switchOutput(AudioOutputDevice{9, QString(), 0.25f, false, true});
    EXPECT_EQ(f.audio.outputName(), QStringLiteral("Saída de áudio"));
    EXPECT_FLOAT_EQ(f.audio.volume(), 0.25f);
    EXPECT_EQ(f.changes, 1);  // the new device's volume differs

    // Announced again as the default, the device's name is read again.
    f.output.switchOutput(AudioOutputDevice{9, QStringLiteral("Fones"), 0.25f, false, true});
    EXPECT_EQ(f.audio.outputName(), QStringLiteral("Fones"));

    // No default output: the last values stay.
    f.output.switchOutput(std::nullopt);
    EXPECT_EQ(f.audio.outputName(), QStringLiteral("Fones"));
    EXPECT_FLOAT_EQ(f.audio.volume(), 0.25f);

    // A device whose volume cannot be set.
    f.output.switchOutput(AudioOutputDevice{11, QStringLiteral("HDMI"), 0.0f, false, false});
    EXPECT_FALSE(f.audio.canSetVolume());
    f.audio.setVolume(0.5f);
    EXPECT_FLOAT_EQ(f.audio.volume(), 0.0f);
}

TEST(AudioService, TheMicrophoneIsReadOnlyWhenAsked) {
    Fixture f;
    EXPECT_FALSE(f.audio.isMicrophoneInUse());
    f.output.setInputRunning(true);
    EXPECT_FALSE(f.audio.isMicrophoneInUse());
    f.audio.refreshMicrophone();
    EXPECT_TRUE(f.audio.isMicrophoneInUse());
    // Unknown input: the last answer stays.
    f.output.setInputRunning(std::nullopt);
    f.audio.refreshMicrophone();
    EXPECT_TRUE(f.audio.isMicrophoneInUse());
}

#include "app/AppServices.h"
#include "app/ServiceWiring.h"
#include "core/audio/VolumeHUDState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "system/audio/AudioService.h"
#include "system/audio/VolumeIndicator.h"
#include "system/devices/DeviceServices.h"
#include "system/hotkeys/MediaKeyInterceptor.h"
#include "ui/notch/NotchViewModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace velto;

namespace {

class VolumeWiring : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock;
    test::MemoryPlatform platform;
    std::unique_ptr<AppServices> services;

    void launch(const std::function<void(AppSettings&)>& settings = {}) {
        services = std::make_unique<AppServices>(AppPaths(dir.file("s"), dir.file("c"), dir.file("t")),
                                                 DataProtectionStatus::disabled(), clock, platform.take());
        if (settings) services->settings().update(settings);
        ServiceWiring::start(*services);
        clock.advance(10);  // well past the first read
    }
    VolumeHUDState& hud() { return services->volumeHUD(); }
    void settle() {
        QCoreApplication::processEvents();
        clock.advance(VolumeHUDState::largeDuration + 1);  // every indicator hidden again
    }
};

}  // namespace

TEST_F(VolumeWiring, AKeyShowsTheRowAnAutomaticStepTheLargeOneAndEightStepsNothing) {
    launch([](AppSettings& s) { s.replaceSystemVolumeHUD = true; });
    ASSERT_TRUE(services->mediaKeys().isActive());
    EXPECT_TRUE(services->audio().isStarted());

    platform.mediaKeys->press(MediaKey::volumeUp);
    EXPECT_TRUE(hud().showsRow());
    EXPECT_FLOAT_EQ(hud().level(), 0.5625f);
    EXPECT_EQ(hud().outputName(), QStringLiteral("Alto-falantes"));
    EXPECT_FLOAT_EQ(platform.audio->defaultOutput()->volume, 0.5625f);
    settle();

    platform.audio->changeOutput(0.625f, false);  // another program, one step
    EXPECT_TRUE(hud().showsLarge());
    EXPECT_FLOAT_EQ(hud().level(), 0.625f);
    settle();

    platform.audio->changeOutput(0.125f, false);  // eight steps at once
    EXPECT_FALSE(hud().isVisible());
    settle();

    // Two automatic changes 0.3 s apart: the second is part of a series.
    platform.audio->changeOutput(0.1875f, false);
    EXPECT_TRUE(hud().showsLarge());
    clock.advance(0.3);
    platform.audio->changeOutput(0.25f, false);
    EXPECT_FLOAT_EQ(hud().level(), 0.1875f);
}

TEST_F(VolumeWiring, MuteShowsAtOnceAndFineStepsWithShiftAlt) {
    launch([](AppSettings& s) { s.replaceSystemVolumeHUD = true; });
    platform.mediaKeys->press(MediaKey::mute);
    EXPECT_TRUE(hud().showsRow());
    EXPECT_TRUE(hud().isMuted());
    EXPECT_TRUE(platform.audio->defaultOutput()->muted);
    settle();
    platform.mediaKeys->press(MediaKey::volumeDown, true);  // from mute: starts at 0, stays muted
    EXPECT_FLOAT_EQ(platform.audio->defaultOutput()->volume, 0.0f);
    platform.mediaKeys->press(MediaKey::volumeUp, true);
    EXPECT_FLOAT_EQ(platform.audio->defaultOutput()->volume, 1.0f / 64);
    EXPECT_FALSE(platform.audio->defaultOutput()->muted);
}

TEST_F(VolumeWiring, AutomaticChangesShowOnlyWhenAllowed) {
    launch([](AppSettings& s) { s.volumeHUDShowsAutomaticChanges = false; });
    platform.audio->changeOutput(0.5625f, false);
    EXPECT_FALSE(hud().isVisible());
    services->settings().update([](AppSettings& s) { s.volumeHUDEnabled = false; });
    platform.audio->changeOutput(0.5f, true);
    EXPECT_FALSE(hud().isVisible());
    EXPECT_TRUE(services->audio().isStarted());  // keeps running
}

TEST_F(VolumeWiring, KeysAreNotedOnlyAfterAVolumeSettingChanged) {
    launch();
    EXPECT_FALSE(services->mediaKeys().isActive());
    EXPECT_FALSE(platform.mediaKeys->isObserving());

    // The desktop takes the key and changes the volume: seen as an automatic change.
    platform.mediaKeys->press(MediaKey::volumeUp);
    platform.audio->changeOutput(0.5625f, false);
    EXPECT_TRUE(hud().showsLarge());
    settle();

    services->settings().update([](AppSettings& s) { s.replaceSystemVolumeHUD = true; });
    EXPECT_TRUE(platform.mediaKeys->isObserving());
    EXPECT_TRUE(services->mediaKeys().isActive());
    services->settings().update([](AppSettings& s) { s.replaceSystemVolumeHUD = false; });
    EXPECT_FALSE(services->mediaKeys().isActive());

    // Now a press taken by the desktop is noted, and its change shows as the row.
    platform.mediaKeys->press(MediaKey::volumeUp);
    platform.audio->changeOutput(0.625f, false);
    EXPECT_TRUE(hud().showsRow());

    services->settings().update([](AppSettings& s) { s.replaceSystemVolumeHUD = true; s.volumeHUDEnabled = false; });
    EXPECT_FALSE(services->mediaKeys().isActive());
}

TEST_F(VolumeWiring, KeysHeldByTheDesktopLeaveItsIndicatorInPlace) {
    launch([&](AppSettings& s) { s.replaceSystemVolumeHUD = true; });
    // The desktop's media-key service takes the keys; the rule is applied again.
    platform.mediaKeys->heldElsewhere = true;
    services->mediaKeys().stop();
    services->volumeIndicator().applySettings();
    EXPECT_FALSE(services->mediaKeys().isActive());
    platform.audio->changeOutput(0.5625f, false);
    EXPECT_TRUE(hud().showsLarge());
}

TEST_F(VolumeWiring, ThePanelReadsTheMachinesBatteryThroughTheContainer) {
    launch();
    const NotchDependencies deps = services->notchDependencies();
    ASSERT_TRUE(deps.power);
    EXPECT_FALSE(deps.power->battery());
    platform.devices->batteryInfo = BatteryInfo{42, false, true, {}};
    EXPECT_EQ(deps.power->battery(), (BatteryInfo{42, false, true, {}}));
}

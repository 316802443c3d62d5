#include "core/audio/VolumeHUDState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;

TEST(VolumeHUDState, RowShowsFor1Point6AndLargeFor2Point4Seconds) {
    ManualClock clock;
    VolumeHUDState hud(clock);
    EXPECT_FALSE(hud.isVisible());

    hud.show(0.5f, false, QStringLiteral("Alto-falantes"), false);
    EXPECT_TRUE(hud.showsRow());
    EXPECT_FALSE(hud.showsLarge());
    clock.advance(1.59);
    EXPECT_TRUE(hud.showsRow());
    clock.advance(0.02);
    EXPECT_FALSE(hud.isVisible());
    EXPECT_FALSE(hud.showsRow());
    // Hiding leaves the values as they were.
    EXPECT_EQ(hud.level(), 0.5f);
    EXPECT_EQ(hud.outputName(), QStringLiteral("Alto-falantes"));

    hud.show(0.25f, true, QStringLiteral("Fones"), true);
    EXPECT_TRUE(hud.showsLarge());
    clock.advance(2.39);
    EXPECT_TRUE(hud.showsLarge());
    clock.advance(0.02);
    EXPECT_FALSE(hud.isVisible());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(VolumeHUDState, EveryCallRestartsTheCountdownWithItsOwnDelay) {
    ManualClock clock;
    VolumeHUDState hud(clock);
    hud.show(0.5f, false, QStringLiteral("Alto-falantes"), false);
    clock.advance(1.0);
    hud.show(0.5625f, false, QStringLiteral("Alto-falantes"), false);
    clock.advance(1.0);  // 2.0 s after the first call: the first countdown is gone
    EXPECT_TRUE(hud.showsRow());
    clock.advance(0.61);
    EXPECT_FALSE(hud.isVisible());

    // Large, then the row within its delay: the row hides 1.6 s after the second call.
    hud.show(0.5f, false, QStringLiteral("Alto-falantes"), true);
    clock.advance(1.0);
    hud.show(0.5f, false, QStringLiteral("Alto-falantes"), false);
    EXPECT_TRUE(hud.showsRow());
    clock.advance(1.59);
    EXPECT_TRUE(hud.showsRow());
    clock.advance(0.02);
    EXPECT_FALSE(hud.isVisible());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(VolumeHUDState, RepeatingTheShownValuesNotifiesNobodyButStillRestarts) {
    ManualClock clock;
    VolumeHUDState hud(clock);
    hud.show(0.5f, false, QStringLiteral("Alto-falantes"), false);

    QSignalSpy visible(&hud, &VolumeHUDState::isVisibleChanged);
    QSignalSpy level(&hud, &VolumeHUDState::levelChanged);
    QSignalSpy muted(&hud, &VolumeHUDState::isMutedChanged);
    QSignalSpy output(&hud, &VolumeHUDState::outputNameChanged);
    QSignalSpy large(&hud, &VolumeHUDState::isLargeChanged);
    clock.advance(1.0);
    hud.show(0.5f, false, QStringLiteral("Alto-falantes"), false);
    EXPECT_EQ(visible.count() + level.count() + muted.count() + output.count() + large.count(), 0);
    clock.advance(1.0);
    EXPECT_TRUE(hud.isVisible());

    hud.show(0.75f, false, QStringLiteral("Alto-falantes"), false);
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(muted.count() + output.count() + large.count() + visible.count(), 0);
    clock.advance(1.6);
    EXPECT_EQ(visible.count(), 1);
}

TEST(VolumeHUDState, APendingHideDiesWithTheState) {
    ManualClock clock;
    {
        VolumeHUDState hud(clock);
        hud.show(0.5f, false, QString(), false);
        EXPECT_EQ(clock.pendingCount(), 1);
    }
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(2.0);
}

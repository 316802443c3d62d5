#include "app/AppCommandCenter.h"
#include "app/AppServices.h"
#include "app/AppSurfaces.h"
#include "app/ServiceWiring.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/KeyTap.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "ui/radial/RadialActions.h"
#include "ui/radial/RadialMenuController.h"
#include "ui/radial/RadialPanel.h"
#include "ui/radial/RadialView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The radial step of the wiring: the held trigger and the radial command reach one menu, whose
// panel shows at the pointer and takes Escape only while it is open.
class RadialWiring : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock;
    test::MemoryPlatform platform;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<AppSurfaces> surfaces;

    void SetUp() override {
        services = std::make_unique<AppServices>(AppPaths(dir.file("s"), dir.file("c"), dir.file("t")),
                                                 DataProtectionStatus::disabled(), clock, platform.take());
        services->settings().update([](AppSettings& s) { s.radialStartRing = RadialRingKind::general; });
        platform.pointer->moveTo(QPointF(700, 500));
        ServiceWiring::start(*services);
        surfaces = std::make_unique<AppSurfaces>(*services);
    }
    RadialMenuController& menu() { return surfaces->radialMenu()->controller(); }
    void escape() {
        platform.keyTap->keyDown(tapkeys::escape);
        platform.keyTap->keyUp(tapkeys::escape);
    }
    int escapesDelivered() const {
        int n = 0;
        for (const KeyTapEvent& e : platform.keyTap->delivered)
            if (e.type == KeyTapEvent::Type::keyDown && e.keyCode == tapkeys::escape) ++n;
        return n;
    }
};

}  // namespace

TEST_F(RadialWiring, TheHeldTriggerOpensTheMenuAtThePointerAndEscapeClosesItUnseen) {
    ASSERT_TRUE(surfaces->radialMenu());
    platform.keyTap->modifier(tapkeys::function, true);
    clock.advance(0.2);
    ASSERT_TRUE(menu().isOpen());
    EXPECT_EQ(menu().state().mode(), RadialState::Mode::hold);
    EXPECT_EQ(menu().center(), QPointF(700, 500));
    EXPECT_TRUE(surfaces->radialMenu()->panel().isVisible());
    escape();
    EXPECT_FALSE(menu().isOpen());
    EXPECT_EQ(escapesDelivered(), 0) << "the open menu keeps Escape";
    platform.keyTap->modifier(tapkeys::function, false);
    clock.advance(0.2);
    EXPECT_FALSE(surfaces->radialMenu()->panel().isVisible());
    // Closed, Escape is the front application's again.
    escape();
    EXPECT_EQ(escapesDelivered(), 1);
}

TEST_F(RadialWiring, TheRadialCommandOpensTheMenuInClickMode) {
    services->commands().openRadial();
    ASSERT_TRUE(menu().isOpen());
    EXPECT_EQ(menu().state().mode(), RadialState::Mode::click);
    ASSERT_TRUE(menu().state().ring());
    EXPECT_EQ(menu().state().ring()->kind, RadialRingKind::general);
}

TEST_F(RadialWiring, AMenuSwitchedOffIgnoresTheTriggerButNotTheCommand) {
    services->settings().update([](AppSettings& s) { s.radialEnabled = false; });
    platform.keyTap->modifier(tapkeys::function, true);
    clock.advance(0.5);
    EXPECT_FALSE(menu().isOpen());
    platform.keyTap->modifier(tapkeys::function, false);
    services->commands().openRadial();
    EXPECT_TRUE(menu().isOpen());
}

TEST_F(RadialWiring, TheDialIsDrawnAheadOnlyWhenAnOpeningIsAboutToCome) {
    const RadialView& view = surfaces->radialMenu()->panel().view();
    // The prepare after start-up, and the one after a change of the settings, pass at idle.
    clock.advance(RadialMenuController::kPrepareDelay + 0.5);
    services->settings().update([](AppSettings& s) { s.radialShowsLabels = !s.radialShowsLabels; });
    clock.advance(RadialMenuController::kPrepareDelay + 0.5);
    EXPECT_TRUE(view.cachedPictures().empty()) << "an idle notch keeps no picture of a dial it has not opened";

    // The trigger going down draws them, before the hold delay has passed.
    platform.keyTap->modifier(tapkeys::function, true);
    EXPECT_FALSE(menu().isOpen());
    EXPECT_FALSE(view.cachedPictures().empty());
    clock.advance(0.2);
    EXPECT_TRUE(menu().isOpen());
    escape();
    platform.keyTap->modifier(tapkeys::function, false);
}

#include "core/geometry/DisplaySelection.h"

#include "ScreenFixtures.h"

#include <gtest/gtest.h>

using namespace velto;
using velto::test::notANumber;
using velto::test::notchedScreen;
using velto::test::plainScreen;

TEST(ScreenDescriptor, HardwareNotchNeedsAnInsetAndAGapStrictlyBetween40AndHalfTheWidth) {
    struct Case {
        const char* what;
        double safeAreaTop;
        std::optional<double> left, right;
        bool expected;
    };
    const Case cases[] = {
        {"housing of 320", 32, 600, 592, true},
        {"gap of 41", 32, 735, 736, true},
        {"gap of 755", 32, 378, 379, true},
        {"gap of exactly 40", 32, 736, 736, false},
        {"gap of exactly half", 32, 378, 378, false},
        {"no inset", 0, 600, 592, false},
        {"negative inset", -1, 600, 592, false},
        {"inset not a number", notANumber, 600, 592, false},
        {"no right area", 32, 600, std::nullopt, false},
        {"no left area", 32, std::nullopt, 592, false},
        {"width not a number", 32, notANumber, 592, false},
    };
    for (const auto& c : cases) {
        auto screen = notchedScreen(1);
        screen.safeAreaTop = c.safeAreaTop;
        screen.auxiliaryTopLeftWidth = c.left;
        screen.auxiliaryTopRightWidth = c.right;
        EXPECT_EQ(screen.hasHardwareNotch(), c.expected) << c.what;
    }
}

TEST(ScreenDescriptor, MenuBarHeightIsTheTopGapAndNeverNegative) {
    auto screen = plainScreen(1, {0, 0, 1920, 1080}, 37);
    EXPECT_EQ(screen.menuBarHeight(), 37);
    screen.visibleFrame.height = 1090;  // a visible frame reaching above the screen
    EXPECT_EQ(screen.menuBarHeight(), 0);
    // A secondary screen above the main one: edges are global.
    EXPECT_EQ(plainScreen(2, {200, 1080, 1280, 800}, 24).menuBarHeight(), 24);
}

TEST(DisplaySelection, EachModePicksItsScreens) {
    using IDs = std::vector<std::uint32_t>;
    const auto external = plainScreen(10, {0, 0, 1920, 1080}, 24, /*primary*/ true);
    const auto builtIn = notchedScreen(20, 1920);
    const auto side = plainScreen(30, {-1280, 0, 1280, 800}, 24);
    const std::vector<ScreenDescriptor> desk{external, builtIn, side};

    struct Case {
        const char* what;
        DisplayMode mode;
        std::vector<ScreenDescriptor> screens;
        IDs expected;
    };
    auto notchedExternal = [](std::uint32_t id, double x) { return notchedScreen(id, x, /*builtIn*/ false); };
    auto unmarked = [](ScreenDescriptor s) {
        s.isPrimary = false;
        return s;
    };
    const Case cases[] = {
        {"all, in list order", DisplayMode::all(), desk, {10, 20, 30}},
        {"primary", DisplayMode::primary(), desk, {10}},
        {"primary without a marked screen takes the first", DisplayMode::primary(), {unmarked(side), unmarked(external)}, {30}},
        {"primary marked second", DisplayMode::primary(), {side, external}, {10}},
        {"automatic prefers the built-in notched screen listed second", DisplayMode::automatic(), desk, {20}},
        {"automatic, two notched external screens: the first", DisplayMode::automatic(),
         {external, notchedExternal(41, 1920), notchedExternal(42, 3432)}, {41}},
        {"automatic, built-in notched after an external notched one", DisplayMode::automatic(),
         {notchedExternal(41, 0), notchedScreen(42, 1512)}, {42}},
        {"automatic without a notch falls back to the primary", DisplayMode::automatic(), {side, external}, {10}},
        {"automatic without a notch or a primary takes the first", DisplayMode::automatic(),
         {unmarked(side), unmarked(external)}, {30}},
        {"specific attached, matched by number whatever its name", DisplayMode::specific(30, "Outro nome"), desk, {30}},
        {"specific not attached behaves as automatic", DisplayMode::specific(99, "Tela 99"), desk, {20}},
        {"specific not attached, no notch", DisplayMode::specific(99, "Tela 99"), {side, external}, {10}},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplaySelection::targets(c.mode, c.screens), c.expected) << c.what;

    for (const auto& mode : {DisplayMode::automatic(), DisplayMode::primary(), DisplayMode::all(), DisplayMode::specific(10, "x")})
        EXPECT_TRUE(DisplaySelection::targets(mode, {}).empty());
}

TEST(DisplaySelection, BuiltInScreenWithoutAFullHousingIsNotPreferred) {
    auto flat = notchedScreen(20, 1920);
    flat.safeAreaTop = 0;
    auto halfHousing = notchedScreen(21, 3432);
    halfHousing.auxiliaryTopRightWidth.reset();
    const auto external = plainScreen(10, {0, 0, 1920, 1080}, 24, true);
    EXPECT_EQ(DisplaySelection::targets(DisplayMode::automatic(), {flat, halfHousing, external}), std::vector<std::uint32_t>{10});
}

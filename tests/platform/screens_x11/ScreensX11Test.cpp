#include "platform/linux/X11ScreenList.h"
#include "support/X11Client.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

TEST(ScreensX11, TheSessionScreenInModelCoordinates) {
    X11ScreenList list;
    const auto screens = list.screens();
    ASSERT_EQ(screens.size(), 1u);
    const ScreenInfo& s = screens.front();
    EXPECT_EQ(s.outputName, "screen");  // Xvfb's one RandR output
    EXPECT_EQ(s.id, displayNumber(u"screen"));
    EXPECT_NE(s.id, 0u);
    EXPECT_EQ(s.frame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(s.visibleFrame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(s.nativeGeometry, QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(s.isPrimary);
    EXPECT_FALSE(s.isBuiltIn);
}

TEST(ScreensX11, APointerPressedAgainstTheTopEdgeIsOnTheScreen) {
    X11ScreenList list;
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "0"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return list.pointerLocation() == QPointF(300, 1080); }))
        << list.pointerLocation().value_or(QPointF(-1, -1)).y();
    ASSERT_TRUE(list.screenUnderPointer());
    EXPECT_EQ(list.screenUnderPointer()->id, displayNumber(u"screen"));

    ASSERT_EQ(test::run("xdotool", {"mousemove", "1919", "1079"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return list.pointerLocation() == QPointF(1919, 1); }));
    EXPECT_TRUE(list.screenUnderPointer());
}

// Xvfb has one output and cannot gain another; a RandR monitor added by hand is a second
// screen to Qt and to us.
TEST(ScreensX11, AnAddedAndRemovedMonitorIsReported) {
    X11ScreenList list;
    QSignalSpy changed(&list, &ScreenList::screensChanged);
    ASSERT_EQ(test::run("xrandr", {"--setmonitor", "lower-right", "960/254x540/143+960+540", "none"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return list.screens().size() == 2; }));
    EXPECT_TRUE(test::waitFor([&] { return changed.count() >= 1; }));

    const auto screens = list.screens();
    EXPECT_EQ(screens[0].outputName, "screen");
    EXPECT_TRUE(screens[0].isPrimary);
    EXPECT_EQ(screens[1].outputName, "lower-right");
    EXPECT_EQ(screens[1].id, displayNumber(u"lower-right"));
    EXPECT_FALSE(screens[1].isPrimary);
    EXPECT_EQ(screens[1].frame, QRectF(960, 0, 960, 540));
    EXPECT_TRUE(list.screen(screens[1].id));

    const int before = changed.count();
    ASSERT_EQ(test::run("xrandr", {"--delmonitor", "lower-right"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return list.screens().size() == 1; }));
    EXPECT_TRUE(test::waitFor([&] { return changed.count() > before; }));
    EXPECT_FALSE(list.screen(displayNumber(u"lower-right")));
}

// Shrinking the framebuffer below the output leaves Qt a stand-in screen named after the
// display: it has no output, so no display number.
TEST(ScreensX11, AFramebufferResizeIsReportedAndAScreenWithoutOutputHasNumberZero) {
    X11ScreenList list;
    QSignalSpy changed(&list, &ScreenList::screensChanged);
    test::run("xrandr", {"--fb", "1280x720"});  // fails half-way by design of Xvfb; the size changes
    ASSERT_TRUE(test::waitFor([&] { return changed.count() >= 1; }));
    ASSERT_TRUE(test::waitFor([&] { return !list.screens().empty() && list.screens()[0].outputName.isEmpty(); }));
    EXPECT_EQ(list.screens()[0].id, 0u);

    ASSERT_EQ(test::run("xrandr", {"--output", "screen", "--mode", "1920x1080"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return !list.screens().empty() && list.screens()[0].outputName == "screen"; }));
    EXPECT_EQ(list.screens()[0].frame, QRectF(0, 0, 1920, 1080));
}

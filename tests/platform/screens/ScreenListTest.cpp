#include "platform/ScreenCoordinates.h"
#include "platform/ScreenDescriptors.h"
#include "platform/ScreenList.h"
#include "platform/memory/MemoryScreenList.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

NativeScreen native(QString name, QRectF geometry, bool primary = false, QStringList connectors = {},
                    QString model = {}) {
    NativeScreen s;
    s.outputName = std::move(name);
    s.connectors = std::move(connectors);
    s.model = std::move(model);
    s.geometry = geometry;
    s.availableGeometry = geometry;
    s.nativeGeometry = geometry.toRect();
    s.isPrimary = primary;
    return s;
}

ScreenInfo info(quint32 id, QRectF frame) {
    ScreenInfo s;
    s.id = id;
    s.frame = frame;
    s.visibleFrame = frame;
    return s;
}

}  // namespace

TEST(DisplayNumber, IsTheFnv1aHashOfTheOutputNameAndZeroWithoutOne) {
    // Published FNV-1a test vectors.
    EXPECT_EQ(displayNumber(u"a"), 0xe40c292cu);
    EXPECT_EQ(displayNumber(u"foobar"), 0xbf9cf968u);
    EXPECT_EQ(displayNumber(u""), 0u);
    EXPECT_EQ(displayNumber(u"HDMI-1"), displayNumber(QString::fromLatin1("HDMI-1")));
    EXPECT_NE(displayNumber(u"HDMI-1"), displayNumber(u"HDMI-2"));
}

TEST(BuiltInConnector, EmbeddedConnectorsOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"eDP-1", true}, {"eDP1", true},   {"edp-2", true},   {"LVDS-1", true}, {"LVDS1", true},
        {"DSI-1", true}, {"HDMI-1", false}, {"DP-1", false},  {"DVI-D-0", false}, {"VGA-1", false},
        {"screen", false}, {"", false},
    };
    for (auto [name, builtIn] : cases) EXPECT_EQ(isBuiltInConnector(QString::fromLatin1(name)), builtIn) << name;
}

TEST(DescribeScreens, PrimaryFirstWithFramesFromItsBottomLeftCorner) {
    // The external screen comes first in the window system's list, left of and lower than the
    // primary laptop panel.
    auto laptop = native("eDP-1", QRectF(1920, 0, 2560, 1440), true, {"eDP-1"});
    laptop.availableGeometry = QRectF(1920, 32, 2560, 1408);  // a top panel of 32
    const auto external = native("HDMI-1", QRectF(0, 360, 1920, 1080), false, {"HDMI-1"}, "DELL U2720Q");

    const auto screens = describeScreens({external, laptop});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].outputName, "eDP-1");
    EXPECT_TRUE(screens[0].isPrimary);
    EXPECT_TRUE(screens[0].isBuiltIn);
    EXPECT_EQ(screens[0].frame, QRectF(0, 0, 2560, 1440));
    EXPECT_EQ(screens[0].visibleFrame, QRectF(0, 0, 2560, 1408));
    EXPECT_EQ(screens[0].name, "eDP-1");
    EXPECT_EQ(screens[0].id, displayNumber(u"eDP-1"));
    EXPECT_EQ(screens[0].nativeGeometry, QRect(1920, 0, 2560, 1440));

    EXPECT_FALSE(screens[1].isPrimary);
    EXPECT_FALSE(screens[1].isBuiltIn);
    EXPECT_EQ(screens[1].frame, QRectF(-1920, 0, 1920, 1080));
    EXPECT_EQ(screens[1].name, "DELL U2720Q");
}

TEST(DescribeScreens, ScreenAboveThePrimaryHasPositiveY) {
    const auto screens =
        describeScreens({native("DP-1", QRectF(0, 0, 1920, 1080), true), native("DP-2", QRectF(0, -1080, 1920, 1080))});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1].frame, QRectF(0, 1080, 1920, 1080));
}

TEST(DescribeScreens, FirstScreenCountsAsPrimaryWhenNoneIsMarkedAndBuiltInFollowsTheConnectors) {
    // A monitor named by the user is built-in when an embedded connector drives it.
    const auto screens = describeScreens({native("left-half", QRectF(0, 0, 960, 1080), false, {"eDP-1"}),
                                          native("", QRectF(960, 0, 960, 1080))});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(screens[0].isPrimary);
    EXPECT_TRUE(screens[0].isBuiltIn);
    EXPECT_FALSE(screens[1].isPrimary);
    EXPECT_EQ(screens[1].id, 0u);
    EXPECT_TRUE(describeScreens({}).empty());
}

TEST(ScreenContaining, LeftAndTopEdgesBelongToTheScreen) {
    const std::vector<ScreenInfo> screens = {info(1, QRectF(0, 0, 1920, 1080)), info(2, QRectF(1920, 0, 1920, 1080))};
    const std::pair<QPointF, quint32> cases[] = {
        {{100, 1080}, 1},   // pressed against the top edge
        {{100, 0}, 0},      // the bottom edge belongs to no screen
        {{0, 500}, 1},      // left edge
        {{1919.5, 500}, 1},
        {{1920, 500}, 2},   // the border between the two: the right one
        {{3840, 500}, 0},   // the right edge of the last screen
        {{100, 1081}, 0},
    };
    for (auto [point, id] : cases) {
        const auto found = screenContaining(screens, point);
        EXPECT_EQ(found ? found->id : 0u, id) << point.x() << "," << point.y();
    }
}

TEST(ScreenCoordinates, PixelRowZeroIsTheTopEdgeAndConversionsInvert) {
    const QRectF primary(1920, 0, 2560, 1440);
    EXPECT_EQ(screencoords::toGlobal(QPointF(1920, 0), primary), QPointF(0, 1440));
    EXPECT_EQ(screencoords::toGlobal(QPointF(2020, 1439), primary), QPointF(100, 1));
    const QRectF notch(2000, 0, 200, 32);
    EXPECT_EQ(screencoords::toGlobal(notch, primary), QRectF(80, 1408, 200, 32));
    EXPECT_EQ(screencoords::fromGlobal(screencoords::toGlobal(notch, primary), primary), notch);
    EXPECT_EQ(screencoords::fromGlobal(screencoords::toGlobal(QPointF(5, 7), primary), primary), QPointF(5, 7));
}

TEST(MemoryScreenList, ReportsChangesOnlyWhenTheListDiffersAndFindsScreens) {
    MemoryScreenList list;
    QSignalSpy changed(&list, &ScreenList::screensChanged);
    const std::vector<ScreenInfo> screens = {info(7, QRectF(0, 0, 1920, 1080)), info(9, QRectF(1920, 0, 1280, 1024))};
    list.setScreens(screens);
    list.setScreens(screens);
    EXPECT_EQ(changed.count(), 1);

    EXPECT_FALSE(list.screenUnderPointer());
    list.setPointerLocation(QPointF(2000, 1024));
    ASSERT_TRUE(list.screenUnderPointer());
    EXPECT_EQ(list.screenUnderPointer()->id, 9u);
    EXPECT_TRUE(list.screen(7));
    EXPECT_FALSE(list.screen(8));
}

TEST(ScreenDescriptors, CarryTheScreenWithoutNotch) {
    MemoryScreenList list;
    ScreenInfo laptop = info(11, QRectF(0, 0, 1512, 982));
    laptop.name = "Tela integrada";
    laptop.visibleFrame = QRectF(0, 0, 1512, 950);
    laptop.isBuiltIn = true;
    laptop.isPrimary = true;
    list.setScreens({laptop, info(12, QRectF(1512, 0, 1920, 1080))});

    const auto all = descriptors(list);
    ASSERT_EQ(all.size(), 2u);
    const ScreenDescriptor& d = all[0];
    EXPECT_EQ(d.displayID, 11u);
    EXPECT_EQ(d.name, "Tela integrada");
    EXPECT_EQ(d.frame, (Rect{0, 0, 1512, 982}));
    EXPECT_EQ(d.visibleFrame, (Rect{0, 0, 1512, 950}));
    EXPECT_EQ(d.menuBarHeight(), 32);
    EXPECT_EQ(d.safeAreaTop, 0);
    EXPECT_FALSE(d.auxiliaryTopLeftWidth);
    EXPECT_FALSE(d.auxiliaryTopRightWidth);
    EXPECT_FALSE(d.hasHardwareNotch());
    EXPECT_TRUE(d.isBuiltIn);
    EXPECT_TRUE(d.isPrimary);
    EXPECT_EQ(all[1].frame, (Rect{1512, 0, 1920, 1080}));
    EXPECT_FALSE(all[1].isPrimary);
}

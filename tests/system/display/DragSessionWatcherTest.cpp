#include "platform/memory/MemoryDragMonitor.h"
#include "platform/memory/MemoryScreenList.h"
#include "system/display/DisplayInfo.h"
#include "system/display/DragSessionWatcher.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(DragSessionWatcher, OnlyANewDragWithFilesLinksOrTextCounts) {
    MemoryDragMonitor monitor;
    DragSessionWatcher watcher(monitor);

    // Before the first press the baseline is 0: any earlier drag counts as new.
    monitor.beginDrag({"text/plain"});
    EXPECT_TRUE(watcher.mouseDragged());
    EXPECT_TRUE(watcher.mouseUp());
    EXPECT_FALSE(watcher.mouseUp());

    watcher.mouseDown();
    EXPECT_FALSE(watcher.mouseDragged());  // nothing put up since the press
    EXPECT_FALSE(watcher.mouseUp());

    watcher.mouseDown();
    monitor.beginDrag({"image/png"});
    EXPECT_FALSE(watcher.mouseDragged());
    // A no is not kept: content offered later in the same gesture is found.
    monitor.setOfferedTypes({"image/png", "text/uri-list"});
    EXPECT_TRUE(watcher.mouseDragged());
    // A yes is kept without reading the types again.
    const int reads = monitor.typeReads();
    monitor.setOfferedTypes({});
    EXPECT_TRUE(watcher.mouseDragged());
    EXPECT_EQ(monitor.typeReads(), reads);
    EXPECT_TRUE(watcher.isDraggingContent());

    watcher.mouseDown();  // a new press forgets it
    EXPECT_FALSE(watcher.isDraggingContent());
}

TEST(DisplayInfo, ScreensBecomeDescriptorsWithoutACameraHousing) {
    MemoryScreenList screens;
    ScreenInfo a;
    a.id = 5;
    a.name = QStringLiteral("Monitor");
    a.frame = QRectF(0, 0, 1920, 1080);
    a.visibleFrame = QRectF(0, 0, 1920, 1050);
    a.isPrimary = true;
    ScreenInfo b = a;
    b.id = 6;
    b.frame = QRectF(1920, 100, 1280, 800);
    b.visibleFrame = b.frame;
    b.isPrimary = false;
    b.isBuiltIn = true;
    screens.setScreens({a, b});

    const auto list = DisplayInfo::allDescriptors(screens);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].displayID, 5u);
    EXPECT_EQ(list[0].name, QStringLiteral("Monitor"));
    EXPECT_EQ(list[0].visibleFrame, (Rect{0, 0, 1920, 1050}));
    EXPECT_DOUBLE_EQ(list[0].menuBarHeight(), 30);
    EXPECT_TRUE(list[0].isPrimary);
    EXPECT_EQ(list[1].frame, (Rect{1920, 100, 1280, 800}));
    EXPECT_TRUE(list[1].isBuiltIn);
    EXPECT_EQ(list[1].safeAreaTop, 0);
    EXPECT_FALSE(list[1].hasHardwareNotch());

    screens.setPointerLocation(QPointF(1920, 900));  // on the border: the screen to the right
    EXPECT_EQ(DisplayInfo::displayUnderPointer(screens), 6u);
    screens.setPointerLocation(QPointF(1919.5, 1080));  // pressed against the top edge
    EXPECT_EQ(DisplayInfo::displayUnderPointer(screens), 5u);
    screens.setPointerLocation(std::nullopt);
    EXPECT_EQ(DisplayInfo::displayUnderPointer(screens), std::nullopt);
}

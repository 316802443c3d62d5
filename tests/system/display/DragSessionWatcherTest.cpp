#include "platform/memory/MemoryDragMonitor.h"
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

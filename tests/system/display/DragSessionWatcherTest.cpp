#include "platform/memory/MemoryDragMonitor.h"
#include "system/display/DragSessionWatcher.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(DragSessionWatcher, OnlyANewDragWithFilesLinksOrTextCounts) {
    MemoryDragMonitor monitor;
    DragSessionWatcher watcher(monitor);

    // Before the first press the baseline is 0: any earlier drag counts as new.
    monitor.beginDrag({"text/plain"});
    EXPECT_EQ(watcher.mouseDragged(), DragOffer::content);
    EXPECT_TRUE(watcher.mouseUp());
    EXPECT_FALSE(watcher.mouseUp());

    watcher.mouseDown();
    EXPECT_EQ(watcher.mouseDragged(), DragOffer::none);  // nothing put up since the press
    EXPECT_FALSE(watcher.mouseUp());

    watcher.mouseDown();
    monitor.beginDrag({"image/png"});
    EXPECT_EQ(watcher.mouseDragged(), DragOffer::none);
    // A no is not kept: content offered later in the same gesture is found.
    monitor.setOfferedTypes({"image/png", "text/uri-list"});
    EXPECT_EQ(watcher.mouseDragged(), DragOffer::content);
    // A yes is kept without reading the types again.
    const int reads = monitor.typeReads();
    monitor.setOfferedTypes({});
    EXPECT_EQ(watcher.mouseDragged(), DragOffer::content);
    EXPECT_EQ(monitor.typeReads(), reads);
    EXPECT_TRUE(watcher.isDraggingContent());

    watcher.mouseDown();  // a new press forgets it
    EXPECT_FALSE(watcher.isDraggingContent());
}

// A source with three types or fewer may leave them unreadable: such a drag may carry content,
// and what its types say once they are known decides.
TEST(DragSessionWatcher, ADragWhoseTypesAreUnknownMayCarryContent) {
    struct Case {
        const char* name;
        QStringList later;  // the types learnt after the first move
        DragOffer then;
    };
    const Case cases[] = {
        {"never learnt", {}, DragOffer::unknown},
        {"a file list", {"text/uri-list", "text/x-moz-url", "text/plain"}, DragOffer::content},
        {"a picture alone", {"image/png"}, DragOffer::none},
    };
    for (const Case& c : cases) {
        MemoryDragMonitor monitor;
        DragSessionWatcher watcher(monitor);
        watcher.mouseDown();
        monitor.beginDrag({});
        EXPECT_EQ(watcher.mouseDragged(), DragOffer::unknown) << c.name;
        EXPECT_FALSE(watcher.isDraggingContent()) << c.name;
        monitor.setOfferedTypes(c.later);
        EXPECT_EQ(watcher.mouseDragged(), c.then) << c.name;
        // The release reports the drag either way, so that the notch lets go of it.
        EXPECT_TRUE(watcher.mouseUp()) << c.name;
        EXPECT_FALSE(watcher.mouseUp()) << c.name;
    }
}

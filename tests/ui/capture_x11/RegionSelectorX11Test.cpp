#include "platform/linux/X11ScreenList.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/XcbScreenGrabber.h"
#include "support/X11Client.h"
#include "ui/capture/RegionSelector.h"

#include <QProcess>
#include <QTest>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

int xdotool(const QStringList& arguments) {
    QProcess p;
    p.start("xdotool", arguments);
    if (!p.waitForFinished(10000)) return -1;
    return p.exitCode();
}

void pointerTo(int x, int y) {
    test::XClient client;
    xcb_test_fake_input(client.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, client.root(), int16_t(x), int16_t(y), 0);
    client.sync();
    QTest::qWait(60);
}

std::vector<ScreenGrab> grabs() {
    X11ScreenList screens;
    XcbScreenGrabber grabber;
    std::vector<ScreenGrab> out;
    for (const ScreenInfo& s : screens.screens())
        if (auto image = grabber.grab(s)) out.push_back({s, *image});
    return out;
}

struct Outcome {
    int calls = 0;
    std::optional<CaptureChoice> choice;
};

// Waits until the overlays hold the pointer and keyboard, as a user would.
bool started(RegionSelector& selector) {
    return test::waitFor([&] {
        const auto overlays = selector.overlays();
        return !overlays.empty() && overlays.front()->isVisible();
    }) && (QTest::qWait(300), true);
}

}  // namespace

TEST(RegionSelectorX11, AnXTestDragGivesItsRectangleAndEscapeNothing) {
    RegionSelector selector;
    Outcome out;
    auto shown = grabs();
    ASSERT_FALSE(shown.empty());
    const quint32 primary = shown.front().screen.id;
    selector.chooseRegion(shown, [&](std::optional<CaptureChoice> c) {
        ++out.calls;
        out.choice = c;
    });
    ASSERT_TRUE(started(selector));
    test::screenshot("capture_x11", "region-hint");
    pointerTo(300, 200);
    ASSERT_EQ(xdotool({"mousedown", "1"}), 0);
    pointerTo(450, 300);
    pointerTo(640, 380);
    QTest::qWait(150);
    // On screen: the selection shows the grab as it was, the rest a quarter darker.
    const QImage selecting = test::screenshot("capture_x11", "region-drag");
    const QImage& still = shown.front().image;
    EXPECT_EQ(selecting.pixel(500, 300), still.pixel(500, 300));
    const QColor outside(selecting.pixel(100, 600)), before(still.pixel(100, 600));
    EXPECT_NEAR(outside.red(), before.red() * 0.75, 2);
    EXPECT_NEAR(outside.blue(), before.blue() * 0.75, 2);
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return out.calls == 1; }));
    ASSERT_TRUE(out.choice);
    EXPECT_EQ(*out.choice, (CaptureChoice{primary, QRect(300, 200, 340, 180)}));
    EXPECT_TRUE(test::waitFor([&] { return selector.overlays().empty(); }));

    // Nobody focuses the overlays: Escape reaches them through the keyboard grab.
    Outcome cancelled;
    selector.chooseRegion(grabs(), [&](std::optional<CaptureChoice> c) {
        ++cancelled.calls;
        cancelled.choice = c;
    });
    ASSERT_TRUE(started(selector));
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return cancelled.calls == 1; }));
    EXPECT_FALSE(cancelled.choice);
    EXPECT_EQ(out.calls, 1);
}

namespace {

// The window manager's own frame around a client: the child of the root that holds it, border
// and all. Read straight from the tree, not through the frame extents the picker uses.
QRect frameOf(xcb_window_t client) {
    test::XClient x;
    xcb_window_t w = client;
    for (;;) {
        auto* tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr);
        if (!tree) return {};
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == x.root()) break;
        w = parent;
    }
    auto* g = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr);
    if (!g) return {};
    const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return r;
}

}  // namespace

TEST(WindowPickerX11, AClickOnAnXtermGivesItsFrame) {
    QProcess xterm;
    xterm.start("xterm", {"-geometry", "70x20+260+180", "-title", "picker target", "-bg", "#204060"});
    ASSERT_TRUE(xterm.waitForStarted());
    X11WindowList windows;
    std::optional<WindowInfo> target;
    ASSERT_TRUE(test::waitFor([&] {
        for (const WindowInfo& w : windows.windows())
            if (w.pid == xterm.processId() && w.isViewable) target = w;
        return target.has_value();
    }, 10000));
    // The frame settles once the manager has decorated and placed the window.
    QTest::qWait(500);
    target = windows.window(target->id);
    ASSERT_TRUE(target);
    const QRect frame = frameOf(target->id);
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_GT(target->frame.top(), 0);  // openbox draws a title bar
    EXPECT_EQ(target->frameBounds(), frame);

    RegionSelector selector(&windows);
    Outcome out;
    auto shown = grabs();
    ASSERT_FALSE(shown.empty());
    const quint32 primary = shown.front().screen.id;
    selector.chooseWindow(shown, [&](std::optional<CaptureChoice> c) {
        ++out.calls;
        out.choice = c;
    });
    ASSERT_TRUE(started(selector));
    pointerTo(frame.center().x(), frame.center().y());
    QTest::qWait(150);
    const QImage picking = test::screenshot("capture_x11", "window-picker");
    // The window shows as it was, the desktop around it a quarter darker.
    const QImage& still = shown.front().image;
    EXPECT_EQ(picking.pixel(frame.center()), still.pixel(frame.center()));
    const QPoint outside(frame.right() + 40, frame.bottom() + 40);
    EXPECT_NEAR(QColor(picking.pixel(outside)).red(), QColor(still.pixel(outside)).red() * 0.75, 2);
    ASSERT_EQ(xdotool({"click", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return out.calls == 1; }));
    ASSERT_TRUE(out.choice);
    EXPECT_EQ(*out.choice, (CaptureChoice{primary, frame}));

    // Escape leaves the picker with nothing.
    Outcome cancelled;
    selector.chooseWindow(grabs(), [&](std::optional<CaptureChoice> c) {
        ++cancelled.calls;
        cancelled.choice = c;
    });
    ASSERT_TRUE(started(selector));
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return cancelled.calls == 1; }));
    EXPECT_FALSE(cancelled.choice);
    xterm.terminate();
    xterm.waitForFinished(3000);
}

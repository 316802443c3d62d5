#include "platform/OverlayWindow.h"
#include "platform/linux/X11FixedSpace.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"

#include <QMouseEvent>
#include <QRasterWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/shape.h>

#include <cstdio>

using namespace velto;

namespace {

class ClickCounter : public QRasterWindow {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

std::vector<uint32_t> cardinals(test::XClient& x, xcb_window_t window, const char* property, xcb_atom_t type) {
    std::vector<uint32_t> values;
    auto* reply = xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, window, x.atom(property), type, 0, 1024), nullptr);
    if (reply && reply->format == 32) {
        auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

bool hasState(test::XClient& x, QWindow& window, const char* state) {
    const auto states = cardinals(x, xcb_window_t(window.winId()), "_NET_WM_STATE", XCB_ATOM_ATOM);
    return std::find(states.begin(), states.end(), x.atom(state)) != states.end();
}

bool viewable(test::XClient& x, QWindow& window) {
    auto* reply = xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, xcb_window_t(window.winId())),
                                                  nullptr);
    const bool result = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return result;
}

// The window's input region as the server holds it, read through another connection: once it
// reads back as set, a click from another client (xdotool) is sure to meet it.
QRegion serverInputRegion(test::XClient& x, QWindow& window) {
    QRegion region;
    auto* reply = xcb_shape_get_rectangles_reply(
        x.c, xcb_shape_get_rectangles(x.c, xcb_window_t(window.winId()), XCB_SHAPE_SK_INPUT), nullptr);
    if (!reply) return region;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    std::free(reply);
    return region;
}

// A click once the server has `target` under the pointer: on a busy machine the window manager
// may still be placing or stacking a window that was just shown.
void click(test::XClient& x, QWindow& target, int px, int py) {
    ASSERT_EQ(test::run("xdotool", {"mousemove", QString::number(px), QString::number(py)}), 0);
    if (!test::waitFor([&] { return x.isUnderPointer(xcb_window_t(target.winId())); }))
        std::fprintf(stderr, "the click at %d,%d meets another window\n", px, py);
    ASSERT_EQ(test::run("xdotool", {"click", "1"}), 0);
}

}  // namespace

TEST(OverlayX11, OutsideItsInputRegionClicksReachTheWindowBelow) {
    test::XClient x;
    ClickCounter below, overlay;
    below.setGeometry(300, 300, 400, 300);
    below.show();
    ASSERT_TRUE(test::waitFor([&] { return below.isExposed(); }));

    overlay::prepare(&overlay);
    overlay.setGeometry(300, 300, 400, 300);
    overlay.show();
    ASSERT_TRUE(test::waitFor([&] { return overlay.isExposed(); }));
    ASSERT_TRUE(overlay::setInputRegion(&overlay, QRegion(0, 0, 100, 50)));
    ASSERT_TRUE(test::waitFor([&] { return serverInputRegion(x, overlay) == QRegion(0, 0, 100, 50); }));

    click(x, below, 650, 550);  // outside the region, over both windows
    ASSERT_TRUE(test::waitFor([&] { return below.presses == 1; }));
    click(x, overlay, 320, 320);  // inside the region
    ASSERT_TRUE(test::waitFor([&] { return overlay.presses == 1; }));
    EXPECT_EQ(below.presses, 1);

    ASSERT_TRUE(overlay::clearInputRegion(&overlay));
    ASSERT_TRUE(test::waitFor([&] { return serverInputRegion(x, overlay) == QRegion(0, 0, 400, 300); }));
    click(x, overlay, 650, 550);
    ASSERT_TRUE(test::waitFor([&] { return overlay.presses == 2; }));
    EXPECT_EQ(below.presses, 1);

    ASSERT_TRUE(overlay::setInputRegion(&overlay, QRegion()));  // everything passes
    ASSERT_TRUE(test::waitFor([&] { return serverInputRegion(x, overlay).isEmpty(); }));
    click(x, below, 320, 320);
    ASSERT_TRUE(test::waitFor([&] { return below.presses == 2; }));
    EXPECT_EQ(overlay.presses, 2);
}

TEST(OverlayX11, WindowManagerKeepsItOutOfTaskbarAndPagerAndAbove) {
    test::XClient x;
    QRasterWindow shown, early;
    overlay::prepare(&shown);
    shown.setGeometry(10, 10, 200, 40);
    shown.show();
    ASSERT_TRUE(test::waitFor([&] { return shown.isExposed(); }));
    EXPECT_FALSE(shown.isActive());
    ASSERT_TRUE(overlay::applyWindowManagerHints(&shown));

    overlay::prepare(&early);
    early.setGeometry(10, 100, 200, 40);
    early.create();
    ASSERT_TRUE(overlay::applyWindowManagerHints(&early));  // before it is shown
    early.show();

    for (QWindow* w : {static_cast<QWindow*>(&shown), static_cast<QWindow*>(&early)}) {
        EXPECT_TRUE(test::waitFor([&] {
            return hasState(x, *w, "_NET_WM_STATE_SKIP_TASKBAR") && hasState(x, *w, "_NET_WM_STATE_SKIP_PAGER") &&
                   hasState(x, *w, "_NET_WM_STATE_ABOVE");
        }));
    }
}

TEST(OverlayX11, TheFixedSpaceShowsAWindowOnEveryDesktop) {
    test::XClient x;
    X11FixedSpace space;
    ASSERT_TRUE(space.isAvailable());

    QRasterWindow notch, ordinary;
    overlay::prepare(&notch);
    notch.setGeometry(860, 0, 200, 32);
    ordinary.setGeometry(100, 100, 200, 100);
    notch.show();
    ordinary.show();
    ASSERT_TRUE(test::waitFor([&] { return notch.isExposed() && ordinary.isExposed(); }));
    space.place(&notch);
    ASSERT_TRUE(test::waitFor([&] {
        return cardinals(x, xcb_window_t(notch.winId()), "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) ==
               std::vector<uint32_t>{0xFFFFFFFF};
    }));

    ASSERT_EQ(test::run("xdotool", {"set_desktop", "1"}), 0);
    EXPECT_TRUE(test::waitFor([&] { return !viewable(x, ordinary); }));
    EXPECT_TRUE(viewable(x, notch));
    ASSERT_EQ(test::run("xdotool", {"set_desktop", "0"}), 0);
    EXPECT_TRUE(test::waitFor([&] { return viewable(x, ordinary); }));
}

TEST(OverlayX11, WithoutDesktopSupportTheStandardModeIsLoggedOnce) {
    test::XClient x;
    const xcb_atom_t supportedAtom = x.atom("_NET_SUPPORTED");
    const auto supported = cardinals(x, x.root(), "_NET_SUPPORTED", XCB_ATOM_ATOM);
    ASSERT_FALSE(supported.empty());
    std::vector<uint32_t> without;
    for (uint32_t a : supported)
        if (a != x.atom("_NET_WM_DESKTOP")) without.push_back(a);
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, x.root(), supportedAtom, XCB_ATOM_ATOM, 32,
                        uint32_t(without.size()), without.data());
    x.sync();

    test::LogCapture log;
    X11FixedSpace space;
    QRasterWindow a, b;
    a.show();
    b.show();
    EXPECT_FALSE(space.isAvailable());
    space.place(&a);
    space.place(&b);
    EXPECT_EQ(log.count("Mesa fixa indisponível: notch no modo padrão"), 1);

    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, x.root(), supportedAtom, XCB_ATOM_ATOM, 32,
                        uint32_t(supported.size()), supported.data());
    x.sync();
}

namespace {
class MoveCounter : public QRasterWindow {
public:
    int moves = 0;

protected:
    void moveEvent(QMoveEvent*) override { ++moves; }
};

QPoint serverPlace(test::XClient& x, QWindow& window) {
    auto* reply = xcb_translate_coordinates_reply(
        x.c, xcb_translate_coordinates(x.c, xcb_window_t(window.winId()), x.root(), 0, 0), nullptr);
    const QPoint place = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
    std::free(reply);
    return place;
}
}  // namespace

// A window moved on every frame: the server moves it each time, and Qt hears only of the moves
// that are not quiet.
TEST(OverlayX11, QuietMovesReachTheServerButNotQt) {
    test::XClient x;
    MoveCounter window;
    window.setFlags(overlay::windowFlags() | Qt::BypassWindowManagerHint);
    window.setGeometry(100, 100, 200, 150);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return window.isExposed(); }));
    QTest::qWait(100);
    const int moves = window.moves;

    for (const QPoint& p : {QPoint(104, 102), QPoint(109, 105), QPoint(115, 107)}) {
        ASSERT_TRUE(overlay::moveWindowQuietly(&window, p));
        EXPECT_TRUE(test::waitFor([&] { return serverPlace(x, window) == p; }));
    }
    QTest::qWait(200);
    EXPECT_EQ(window.moves, moves);
    EXPECT_EQ(window.position(), QPoint(100, 100));

    ASSERT_TRUE(overlay::moveWindow(&window, QPoint(200, 150)));
    EXPECT_TRUE(test::waitFor([&] { return window.position() == QPoint(200, 150); }));
    EXPECT_GT(window.moves, moves);
    EXPECT_EQ(serverPlace(x, window), QPoint(200, 150));
    // Qt's own moves are heard as before.
    window.setPosition(250, 160);
    EXPECT_TRUE(test::waitFor([&] { return serverPlace(x, window) == QPoint(250, 160); }));
    EXPECT_TRUE(test::waitFor([&] { return window.position() == QPoint(250, 160); }));
}

// A window muted while it is moved on every frame: the server moves it and Qt hears nothing of it;
// unmuted, Qt hears its own moves again, and the window's hiding and showing.
TEST(OverlayX11, MutedMovesReachTheServerAndUnmutingRestoresWhatQtHears) {
    test::XClient x;
    MoveCounter window;
    window.setFlags(overlay::windowFlags() | Qt::BypassWindowManagerHint);
    window.setGeometry(100, 100, 200, 150);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return window.isExposed(); }));
    QTest::qWait(100);
    const int moves = window.moves;

    ASSERT_TRUE(overlay::muteStructureNotices(&window, true));
    for (const QPoint& p : {QPoint(104, 102), QPoint(109, 105), QPoint(115, 107)}) {
        ASSERT_TRUE(overlay::moveMutedWindow(&window, p));
        EXPECT_TRUE(test::waitFor([&] { return serverPlace(x, window) == p; }));
    }
    QTest::qWait(200);
    EXPECT_EQ(window.moves, moves);
    EXPECT_EQ(window.position(), QPoint(100, 100));

    ASSERT_TRUE(overlay::muteStructureNotices(&window, false));
    window.setPosition(250, 160);
    EXPECT_TRUE(test::waitFor([&] { return serverPlace(x, window) == QPoint(250, 160) && window.moves > moves; }));
    EXPECT_EQ(window.position(), QPoint(250, 160));
    window.hide();
    EXPECT_TRUE(test::waitFor([&] { return !window.isExposed(); }));
    window.show();
    EXPECT_TRUE(test::waitFor([&] { return window.isExposed(); }));
}

namespace {
// A panel of the radial dial's kind: counts what Qt hands its widget of the pointer.
class PointerCounter : public QWidget {
public:
    PointerCounter() : QWidget(nullptr, overlay::windowFlags() | Qt::BypassWindowManagerHint) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setMouseTracking(true);
    }
    int moves = 0, presses = 0, releases = 0;

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::HoverMove:
        case QEvent::Enter:
        case QEvent::Leave: ++moves; break;
        case QEvent::MouseButtonPress: ++presses; break;
        case QEvent::MouseButtonRelease: ++releases; break;
        default: break;
        }
        return QWidget::event(e);
    }
};
}  // namespace

// A window that follows the pointer through the pointer monitor hears nothing of its moves from
// Qt, whether they are selected away before it first shows or after, but a click still lands.
TEST(OverlayX11, IgnoringPointerMovesKeepsClicks) {
    test::XClient x;
    for (const bool beforeShow : {true, false}) {
        SCOPED_TRACE(beforeShow ? "before it shows" : "after it shows");
        ASSERT_EQ(test::run("xdotool", {"mousemove", "50", "50"}), 0);
        PointerCounter panel;
        panel.setGeometry(300, 300, 400, 300);
        panel.winId();
        if (beforeShow) ASSERT_TRUE(overlay::ignorePointerMoves(panel.windowHandle()));
        panel.show();
        ASSERT_TRUE(test::waitFor([&] { return panel.windowHandle()->isExposed(); }));
        if (!beforeShow) ASSERT_TRUE(overlay::ignorePointerMoves(panel.windowHandle()));
        QTest::qWait(100);
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(test::run("xdotool", {"mousemove", QString::number(400 + 20 * i), QString::number(400 + 7 * i)}), 0);
            QTest::qWait(30);
        }
        QTest::qWait(100);
        EXPECT_EQ(panel.moves, 0);
        // Qt itself may hand out one move to the press's place before the press.
        click(x, *panel.windowHandle(), 500, 450);
        ASSERT_TRUE(test::waitFor([&] { return panel.releases == 1; }));
        EXPECT_EQ(panel.presses, 1);
        const int atClick = panel.moves;
        EXPECT_LE(atClick, 2);
        ASSERT_EQ(test::run("xdotool", {"mousemove", "450", "420", "mousemove", "50", "50"}), 0);
        QTest::qWait(100);
        EXPECT_EQ(panel.moves, atClick);
    }
}

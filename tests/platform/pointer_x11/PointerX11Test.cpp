#include "platform/OverlayWindow.h"
#include "platform/linux/X11PointerMonitor.h"
#include "support/X11Client.h"

#include <QRasterWindow>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Recorder {
    std::vector<PointerEvent> events;
    explicit Recorder(PointerMonitor& monitor) {
        QObject::connect(&monitor, &PointerMonitor::pointerEvent, &monitor,
                         [this](const PointerEvent& e) { events.push_back(e); });
    }
    int count(PointerEvent::Kind kind, Qt::MouseButton button = Qt::NoButton) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [&](const PointerEvent& e) { return e.kind == kind && e.button == button; }));
    }
    const PointerEvent* last(PointerEvent::Kind kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }
};

// Moves the pointer as a device does, through the XTest device. (`xdotool mousemove` warps the
// pointer instead; a warp is no device motion and global monitors do not see it.)
void moveTo(int x, int y) {
    test::XClient client;
    xcb_test_fake_input(client.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, client.root(), int16_t(x), int16_t(y), 0);
    client.sync();
}

}  // namespace

TEST(PointerX11, MovesAnywhereArriveInModelCoordinates) {
    X11PointerMonitor monitor;
    ASSERT_TRUE(monitor.isAvailable());
    ASSERT_TRUE(monitor.start());
    ASSERT_TRUE(monitor.start());  // a second start keeps the one registration
    Recorder recorder(monitor);

    moveTo(200, 300);
    ASSERT_TRUE(test::waitFor([&] {
        auto* moved = recorder.last(PointerEvent::Kind::moved);
        return moved && moved->location == QPointF(200, 780);
    }));
    EXPECT_FALSE(recorder.last(PointerEvent::Kind::moved)->leftButtonHeld);
    // One registration: every move arrives once, no duplicates of the same position.
    const int moves = recorder.count(PointerEvent::Kind::moved);
    ASSERT_EQ(test::run("xdotool", {"mousemove_relative", "--", "3", "0"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return recorder.count(PointerEvent::Kind::moved) > moves; }));
    EXPECT_EQ(recorder.count(PointerEvent::Kind::moved), moves + 1);
    EXPECT_EQ(recorder.last(PointerEvent::Kind::moved)->location, QPointF(203, 780));

    // Stopping one monitor leaves another one running.
    X11PointerMonitor second;
    ASSERT_TRUE(second.start());
    Recorder witness(second);
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
    const size_t seen = recorder.events.size();
    moveTo(510, 500);
    ASSERT_TRUE(test::waitFor([&] { return witness.count(PointerEvent::Kind::moved) > 0; }));
    EXPECT_EQ(recorder.events.size(), seen);
}

// Over a window whose client takes the moves the place is asked of the server; over one that takes
// none (an overlay following the pointer through the monitor) the move reaching the root gives it.
// Either way each move arrives once, where the pointer went.
TEST(PointerX11, MovesOverWindowsArriveOnceWithTheirPlace) {
    X11PointerMonitor monitor;
    ASSERT_TRUE(monitor.start());
    Recorder recorder(monitor);
    QRasterWindow taking;
    taking.setGeometry(100, 100, 300, 200);
    taking.show();
    QRasterWindow overlay;
    overlay.setFlags(overlay::windowFlags() | Qt::BypassWindowManagerHint);
    overlay.setGeometry(700, 100, 300, 200);
    overlay.show();
    ASSERT_TRUE(test::waitFor([&] { return taking.isExposed() && overlay.isExposed(); }));
    ASSERT_TRUE(overlay::ignorePointerMoves(&overlay));
    struct Case {
        const char* name;
        QPoint at;
    };
    const Case cases[] = {
        {"a window taking the moves", {250, 200}},
        {"an overlay taking none", {850, 200}},
        {"the desktop", {600, 700}},
    };
    for (const Case& c : cases) {
        for (int step = 0; step < 3; ++step) {
            const QPoint to = c.at + QPoint(7 * step, 5 * step);
            const int before = recorder.count(PointerEvent::Kind::moved);
            moveTo(to.x(), to.y());
            const QPointF expected(to.x(), 1080 - to.y());
            ASSERT_TRUE(test::waitFor([&] {
                auto* moved = recorder.last(PointerEvent::Kind::moved);
                return moved && moved->location == expected;
            })) << c.name << ", step " << step;
            QCoreApplication::processEvents();
            EXPECT_EQ(recorder.count(PointerEvent::Kind::moved), before + 1) << c.name << ", step " << step;
        }
    }
}

TEST(PointerX11, PressesNameOurWindowOnlyWhenTheyLandOnIt) {
    X11PointerMonitor monitor;
    ASSERT_TRUE(monitor.start());
    Recorder recorder(monitor);

    QRasterWindow window;
    window.setGeometry(600, 400, 200, 150);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return window.isExposed(); }));

    ASSERT_EQ(test::run("xdotool", {"mousemove", "700", "470", "click", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return recorder.count(PointerEvent::Kind::released, Qt::LeftButton) == 1; }));
    const PointerEvent* press = recorder.last(PointerEvent::Kind::pressed);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button, Qt::LeftButton);
    EXPECT_EQ(press->window, &window);
    EXPECT_TRUE(press->leftButtonHeld);
    EXPECT_EQ(press->location, QPointF(700, 1080 - 470));
    EXPECT_FALSE(recorder.last(PointerEvent::Kind::released)->leftButtonHeld);

    ASSERT_EQ(test::run("xdotool", {"mousemove", "100", "100", "click", "3"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return recorder.count(PointerEvent::Kind::released, Qt::RightButton) == 1; }));
    EXPECT_EQ(recorder.count(PointerEvent::Kind::pressed, Qt::RightButton), 1);
    EXPECT_EQ(recorder.last(PointerEvent::Kind::pressed)->window, nullptr);

    // A left-button drag: moves with the button held.
    ASSERT_EQ(test::run("xdotool", {"mousedown", "1", "mousemove_relative", "--", "2", "2", "mouseup", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return recorder.count(PointerEvent::Kind::released, Qt::LeftButton) == 2; }));
    const bool dragged = std::any_of(recorder.events.begin(), recorder.events.end(), [](const PointerEvent& e) {
        return e.kind == PointerEvent::Kind::moved && e.leftButtonHeld && e.location == QPointF(102, 1080 - 102);
    });
    EXPECT_TRUE(dragged);
}

// The radial menu's controller over the scripted key tap and pointer, on a manual clock: opening at
// the pointer, firing on release with its delays, the centre and Escape firing nothing, a quick
// reopen keeping the panel, the wheel's and the touchpad's ring switches, and click mode.

#include "RadialWorld.h"
#include "support/ManualMotion.h"

#include "platform/memory/MemoryKeyTap.h"
#include "system/radial/RadialKeyMonitor.h"
#include "ui/radial/RadialMenuController.h"

#include <QWindow>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace keys = velto::tapkeys;

namespace {

struct RecordingPanel final : RadialPanelHost {
    std::vector<QRectF> shown;
    int hides = 0;
    bool visible = false;
    QWindow window;
    void show(const QRectF& frame) override {
        shown.push_back(frame);
        visible = true;
    }
    void hide() override {
        ++hides;
        visible = false;
    }
    bool owns(const QWindow* w) const override { return w == &window; }
    // What each prepare found: whether imminent, the ring and style set up, whether shown.
    struct Prepared {
        bool imminent;
        QString ring;
        RadialStyle style;
        bool visible;
    };
    std::vector<Prepared> prepared;
    const RadialState* state = nullptr;
    void prepare(bool imminent) override {
        const RadialRing* ring = state->ring();
        prepared.push_back({imminent, ring ? ring->id() : QString(), state->style(), visible});
    }
};

class RadialMenu : public RadialWorld {
protected:
    std::unique_ptr<RadialKeyMonitor> monitor;
    RecordingPanel panel;
    std::unique_ptr<RadialMenuController> menu;
    const QRectF screen{0, 0, 1920, 1080};

    void SetUp() override {
        RadialWorld::SetUp();
        ScreenInfo info;
        info.frame = screen;
        info.visibleFrame = screen;
        info.isPrimary = true;
        platform.screens->setScreens({info});
        settings([](AppSettings& s) {
            s.radialRings = {RadialRingKind::general, RadialRingKind::captures, RadialRingKind::favorites};
            s.radialFavorites = {"notes", "timers"};
            s.radialStartRing = RadialRingKind::general;
        });
        monitor = std::make_unique<RadialKeyMonitor>(*platform.keyTap, clock);
        menu = std::make_unique<RadialMenuController>(radial(), *monitor, *platform.pointer, *platform.screens,
                                                      *platform.desktop, panel, clock);
        panel.state = &menu->state();
        menu->applySettings();
        ASSERT_TRUE(monitor->isActive());
        platform.pointer->moveTo(QPointF(900, 500));
    }
    void TearDown() override {
        menu.reset();
        monitor.reset();
    }

    // Holds the trigger past the hold delay and lets the dial show.
    void hold() {
        platform.keyTap->modifier(keys::function, true);
        clock.advance(0.2);
        clock.advance(0);
    }
    void release() { platform.keyTap->modifier(keys::function, false); }
    // The pointer `distance` above the centre: sector 0 of the ring shown.
    void pointUp(double distance = 120) {
        const QPointF c = menu->center();
        platform.pointer->moveTo(QPointF(c.x(), c.y() + distance));
    }
    QString shownRing() const {
        const RadialRing* r = menu->state().ring();
        return r ? r->id() : QString();
    }
};

}  // namespace

TEST_F(RadialMenu, HoldingOpensAtThePointerAndReleasingFiresAfterTheCloseStarts) {
    hold();
    ASSERT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->center(), QPointF(900, 500));
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_EQ(panel.shown[0], QRectF(510, 110, 780, 780));
    EXPECT_TRUE(menu->state().isVisible());
    EXPECT_EQ(shownRing(), "general");

    pointUp();
    EXPECT_EQ(menu->state().selection(), RadialGeometry::Selection::segment(0));
    release();
    EXPECT_EQ(menu->state().firedID(), "clipboard");
    // 0.11 s to the close, then 0.05 s to the action; the panel leaves 0.16 s after the close.
    clock.advance(0.1);
    EXPECT_TRUE(menu->isOpen());
    clock.advance(0.011);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(menu->state().isVisible());
    EXPECT_TRUE(commands.calls().empty());
    clock.advance(0.05);
    EXPECT_EQ(commands.calls(), std::vector<QString>{"module clipboard"});
    EXPECT_TRUE(panel.visible);
    clock.advance(0.11);
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(menu->state().firedID(), std::nullopt);
}

// The application quitting between the close and the action: the action reaches commands that
// are gone with the menu's owner, so it must not run.
TEST_F(RadialMenu, AnActionStillDueWhenTheMenuIsDestroyedNeverRuns) {
    hold();
    pointUp();
    release();
    clock.advance(0.111);
    ASSERT_FALSE(menu->isOpen());
    menu.reset();
    clock.advance(1);
    EXPECT_TRUE(commands.calls().empty());
}

TEST_F(RadialMenu, TheCentreEscapeAndAClickElsewhereFireNothing) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"release in the centre", [this] { release(); }},
        {"Escape", [this] {
             platform.keyTap->keyDown(keys::escape);
             platform.keyTap->keyUp(keys::escape);
             release();
         }},
        {"a click elsewhere", [this] {
             pointUp();
             platform.pointer->press(Qt::LeftButton);
             release();
         }},
        {"the right button", [this] {
             pointUp();
             platform.pointer->press(Qt::RightButton, &panel.window);
             release();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold();
        ASSERT_TRUE(menu->isOpen());
        c.end();
        EXPECT_FALSE(menu->isOpen());
        clock.advance(1);
        EXPECT_TRUE(commands.calls().empty());
        EXPECT_FALSE(panel.visible);
        platform.pointer->moveTo(QPointF(900, 500));
    }
}

TEST_F(RadialMenu, NearACornerTheCentreStaysInsideAndAQuickReopenKeepsThePanel) {
    platform.pointer->moveTo(QPointF(5, 1075));
    hold();
    // 236 + 8 points inside on both axes at the regular size.
    EXPECT_EQ(menu->center(), QPointF(244, 1080 - 244));
    release();
    EXPECT_FALSE(menu->isOpen());
    clock.advance(0.1);
    menu->open(RadialState::Mode::click);
    clock.advance(0.1);
    // The first close's order-out came while the menu was open again.
    EXPECT_EQ(panel.hides, 0);
    EXPECT_TRUE(panel.visible);
}

TEST_F(RadialMenu, TheWheelSwitchesOneRingPerIntervalAndNeverWraps) {
    hold();
    ASSERT_EQ(menu->state().rings().size(), 3u);
    const int start = menu->state().ringIndex();
    const auto wheel = [this](double dy) { platform.keyTap->scroll(KeyTapEvent{.dy = dy}); };
    wheel(-1);
    EXPECT_EQ(menu->state().ringIndex(), start + 1);
    EXPECT_EQ(menu->state().dialRotation(), 70);
    clock.advance(0);
    EXPECT_EQ(menu->state().dialRotation(), 0);
    clock.advance(0.1);
    wheel(-1);
    EXPECT_EQ(menu->state().ringIndex(), start + 1) << "within 0.12 s";
    clock.advance(0.03);
    wheel(1);
    EXPECT_EQ(menu->state().ringIndex(), start);
    // Walking off either end changes nothing.
    for (int i = 0; i < 5; ++i) {
        clock.advance(0.2);
        wheel(1);
    }
    EXPECT_EQ(menu->state().ringIndex(), 0);
    for (int i = 0; i < 5; ++i) {
        clock.advance(0.2);
        wheel(-1);
    }
    EXPECT_EQ(menu->state().ringIndex(), 2);
}

// The hidden panel is drawn ahead for what the next opening shows first: after start-up, after each
// settings change, when the trigger goes down, and after a close that left another ring showing;
// never while the panel is on screen.
TEST_F(RadialMenu, ThePanelIsPreparedForTheNextOpeningsStartRingAndLook) {
    const double later = RadialMenuController::kPrepareDelay;
    ASSERT_TRUE(panel.prepared.empty()) << "nothing on the start-up path";
    clock.advance(later);
    ASSERT_EQ(panel.prepared.size(), 1u);
    EXPECT_FALSE(panel.prepared[0].imminent);
    EXPECT_EQ(panel.prepared[0].ring, "general");
    EXPECT_FALSE(menu->state().isVisible());

    settings([](AppSettings& s) {
        s.radialStartRing = RadialRingKind::captures;
        s.radialStyle = RadialStyle::glass;
    });
    settings([](AppSettings& s) { s.radialShowsLabels = !s.radialShowsLabels; });
    clock.advance(later);
    ASSERT_EQ(panel.prepared.size(), 2u) << "two changes close together, one prepare";
    EXPECT_EQ(panel.prepared[1].ring, "captures");
    EXPECT_EQ(panel.prepared[1].style, RadialStyle::glass);

    // The trigger going down prepares at once, before the hold delay ends.
    platform.keyTap->modifier(keys::function, true);
    ASSERT_EQ(panel.prepared.size(), 3u);
    EXPECT_TRUE(panel.prepared[2].imminent);
    EXPECT_TRUE(panel.shown.empty());
    clock.advance(0.2);
    clock.advance(0);
    ASSERT_TRUE(menu->isOpen());
    EXPECT_EQ(shownRing(), "captures");

    // Open and fading out, nothing is prepared: the dial on screen would change under the pointer.
    platform.keyTap->scroll(KeyTapEvent{.dy = -1});
    const QString other = shownRing();
    ASSERT_NE(other, "captures");
    settings([](AppSettings& s) { s.radialShowsLabels = !s.radialShowsLabels; });
    clock.advance(later);
    release();
    clock.advance(0.1);
    platform.keyTap->modifier(keys::function, true);
    platform.keyTap->modifier(keys::function, false);
    EXPECT_EQ(panel.prepared.size(), 3u);
    EXPECT_EQ(shownRing(), other);

    // Once hidden, the start ring is prepared again.
    clock.advance(0.2);
    ASSERT_FALSE(panel.visible);
    clock.advance(later);
    ASSERT_GE(panel.prepared.size(), 4u);
    EXPECT_FALSE(panel.prepared.back().visible);
    EXPECT_EQ(panel.prepared.back().ring, "captures");
    EXPECT_EQ(shownRing(), "captures");
}

// A drag onto the notch or a click under way when the prepare falls due: the prepare holds the main
// thread long enough to lose the drop, so it waits until the button has been up a moment.
TEST_F(RadialMenu, ThePrepareWaitsWhileAButtonIsHeld) {
    const double due = RadialMenuController::kPrepareDelay;
    const double settle = RadialMenuController::kAfterRelease + RadialMenuController::kButtonRecheck;
    struct Case {
        const char* name;
        Qt::MouseButton button;
        bool drags;
    };
    const Case cases[] = {
        {"a left-button drag", Qt::LeftButton, true},
        {"a right button held still", Qt::RightButton, false},
    };
    // Each case holds back the prepare a settings change brings (the start ring changes each time).
    const RadialRingKind starts[] = {RadialRingKind::captures, RadialRingKind::favorites};
    clock.advance(due);
    ASSERT_EQ(panel.prepared.size(), 1u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::size_t before = panel.prepared.size();
        settings([&](AppSettings& s) { s.radialStartRing = starts[i]; });
        clock.advance(due - 0.5);
        platform.pointer->press(c.button);
        for (int step = 0; step < 20; ++step) {
            clock.advance(0.1);
            if (c.drags) platform.pointer->moveTo(QPointF(900 + step * 10, 500));
        }
        EXPECT_EQ(panel.prepared.size(), before) << "held 1.5 s after it fell due";
        platform.pointer->release(c.button);
        clock.advance(RadialMenuController::kButtonRecheck);
        EXPECT_EQ(panel.prepared.size(), before) << "the drop is taken first";
        // Pressed again before the moment is over: it waits for that release too.
        platform.pointer->press(c.button);
        clock.advance(settle);
        EXPECT_EQ(panel.prepared.size(), before);
        platform.pointer->release(c.button);
        clock.advance(settle);
        ASSERT_EQ(panel.prepared.size(), before + 1);
        EXPECT_EQ(panel.prepared.back().ring, i == 0 ? "captures" : "favorites");
        EXPECT_FALSE(panel.prepared.back().imminent);
        clock.advance(due * 3);
        EXPECT_EQ(panel.prepared.size(), before + 1) << "once";
    }
}

// The notch's button opens the menu in click mode, which no key going down announces: the pointer
// resting on it prepares as the held trigger does, once; a drag passing over it prepares nothing.
TEST_F(RadialMenu, RestingOnTheButtonPreparesTheClickOnceAndNotDuringAHeldButton) {
    clock.advance(RadialMenuController::kPrepareDelay);
    ASSERT_EQ(panel.prepared.size(), 1u);
    platform.pointer->press(Qt::LeftButton);
    menu->prepareForClick();
    platform.pointer->release(Qt::LeftButton);
    clock.advance(RadialMenuController::kAfterRelease + RadialMenuController::kButtonRecheck);
    EXPECT_EQ(panel.prepared.size(), 1u) << "a drag passing over the button";

    menu->prepareForClick();
    ASSERT_EQ(panel.prepared.size(), 2u);
    EXPECT_TRUE(panel.prepared.back().imminent) << "the window's buffers too";
    EXPECT_EQ(panel.prepared.back().ring, "general");
    menu->prepareForClick();
    clock.advance(RadialMenuController::kPrepareDelay * 3);
    EXPECT_EQ(panel.prepared.size(), 2u) << "once";

    // After an opening the next rest prepares again, once; while shown, never.
    menu->open(RadialState::Mode::click);
    menu->prepareForClick();
    EXPECT_EQ(panel.prepared.size(), 2u);
    menu->close(false);
    clock.advance(RadialMenuController::kPrepareDelay * 2);
    const std::size_t afterClose = panel.prepared.size();
    EXPECT_EQ(afterClose, 3u) << "the prepare after a close";
    menu->prepareForClick();
    menu->prepareForClick();
    ASSERT_EQ(panel.prepared.size(), afterClose + 1);
    EXPECT_TRUE(panel.prepared.back().imminent);
    EXPECT_FALSE(panel.prepared.back().visible);
}

TEST_F(RadialMenu, ATouchpadSwipeSwitchesOnceAGesture) {
    hold();
    const int start = menu->state().ringIndex();
    const auto swipe = [this](double dy, KeyTapEvent::Phase phase) {
        platform.keyTap->scroll(KeyTapEvent{.dy = dy, .continuous = true, .phase = phase});
    };
    swipe(-5, KeyTapEvent::Phase::began);
    for (int i = 0; i < 7; ++i) swipe(-5, KeyTapEvent::Phase::changed);
    EXPECT_EQ(menu->state().ringIndex(), start + 1) << "40 points, one ring";
    swipe(0, KeyTapEvent::Phase::ended);
    swipe(8, KeyTapEvent::Phase::began);
    swipe(8, KeyTapEvent::Phase::changed);
    EXPECT_EQ(menu->state().ringIndex(), start);
}

TEST_F(RadialMenu, ClickModeOpensEvenWhenDisabledAndAClickInThePanelFires) {
    settings([](AppSettings& s) { s.radialEnabled = false; });
    EXPECT_FALSE(monitor->isActive());
    platform.keyTap->modifier(keys::function, true);
    clock.advance(0.3);
    platform.keyTap->modifier(keys::function, false);
    EXPECT_FALSE(menu->isOpen()) << "the trigger is off";

    menu->open(RadialState::Mode::click);
    ASSERT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->state().mode(), RadialState::Mode::click);
    pointUp();
    platform.pointer->press(Qt::MiddleButton);
    EXPECT_TRUE(menu->isOpen()) << "the middle button leaves it open";
    platform.pointer->release(Qt::MiddleButton);
    platform.pointer->press(Qt::LeftButton, &panel.window);
    EXPECT_TRUE(menu->isOpen());
    platform.pointer->release(Qt::LeftButton);
    EXPECT_EQ(menu->state().firedID(), "clipboard");
    clock.advance(0.2);
    EXPECT_EQ(commands.calls(), std::vector<QString>{"module clipboard"});
}

// While the dial animates, the moves until its next frame are taken as one, at their last place:
// one selection change a frame. Releasing the trigger before that frame fires what the last move
// points at.
TEST_F(RadialMenu, MovesBetweenFramesGiveOneSelectionAtTheLastPlace) {
    test::ManualMotion motion;
    kit::Animated<double> moving(0.0, [] {});
    hold();
    ASSERT_TRUE(menu->isOpen());
    moving.animateTo(1, kit::Animation::easeOut(5));  // the dial's springs, say
    int changes = 0;
    QObject::connect(&menu->state(), &RadialState::selectionChanged, [&] { ++changes; });
    const auto toward = [&](int segment) {
        const QPointF v = RadialGeometry::point(menu->state().geometry().angleOfSegment(segment), 120);
        // The dial's y grows downwards, the screen's upwards.
        platform.pointer->moveTo(menu->center() + QPointF(v.x(), -v.y()));
    };
    const auto segment = [](int i) { return RadialGeometry::Selection::segment(i); };

    for (int i : {1, 2, 3}) toward(i);
    EXPECT_EQ(changes, 0) << "nothing before the frame";
    motion.advance(1.0 / 60);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(menu->state().selection(), segment(3));

    toward(0);
    toward(1);
    motion.advance(1.0 / 60);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(menu->state().selection(), segment(1));

    // The trigger released between a move and its frame.
    toward(0);
    EXPECT_EQ(menu->state().selection(), segment(1));
    release();
    EXPECT_EQ(menu->state().firedID(), "clipboard");
    motion.advance(1.0 / 60);
    EXPECT_EQ(changes, 3);
}

TEST_F(RadialMenu, ContextualOffStartsOnTheGeneralRing) {
    const Kinds all{RadialRingKind::captures, RadialRingKind::general, RadialRingKind::favorites};
    std::vector<RadialRing> rings;
    for (RadialRingKind k : all) {
        RadialRing r;
        r.kind = k;
        rings.push_back(r);
    }
    const auto on = RadialMenuController::arranged(rings, RadialRingKind::context, false, false);
    ASSERT_LT(size_t(on.start), on.rings.size());
    EXPECT_EQ(on.rings[size_t(on.start)].kind, RadialRingKind::general);
    // A kind twice keeps its first ring only.
    rings.push_back(rings[0]);
    rings.back().title = QStringLiteral("segundo");
    const auto twice = RadialMenuController::arranged(rings, RadialRingKind::general, true, false);
    EXPECT_EQ(twice.rings.size(), 3u);
}

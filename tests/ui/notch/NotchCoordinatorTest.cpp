#include "support/NotchWorld.h"

#include "core/geometry/NotchLayout.h"
#include "core/input/KeyCodes.h"
#include "platform/memory/MemoryDragMonitor.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "platform/memory/MemoryPointerMonitor.h"
#include "platform/memory/MemoryScreenList.h"
#include "platform/memory/MemoryWindowList.h"
#include "system/display/FullscreenDetector.h"
#include "ui/kit/NotchPalette.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;

namespace {

constexpr quint32 leftID = 11, rightID = 22;

ScreenInfo screen(quint32 id, int x, int width = 1920) {
    ScreenInfo s;
    s.id = id;
    s.name = QStringLiteral("Tela %1").arg(id);
    s.frame = QRectF(x, 0, width, 1080);
    s.visibleFrame = s.frame;
    s.nativeGeometry = QRect(x, 0, width, 1080);
    s.isPrimary = x == 0;
    return s;
}

WindowInfo fullOn(const ScreenInfo& s) {
    WindowInfo w;
    w.id = s.id;
    w.bounds = s.nativeGeometry;
    w.pid = 4242;
    w.isViewable = true;
    w.isFullscreen = true;
    return w;
}

struct CoordinatorTest : ::testing::Test {
    test::NotchWorld env;
    MemoryScreenList screens;
    MemoryPointerMonitor pointer;
    MemoryDragMonitor drag;
    MemoryWindowList windows;
    MemoryHotKeyGrabber keys;
    bool dragSourceActive = false;
    std::unique_ptr<NotchCoordinator> coordinator;
    test::LogCapture log;

    void SetUp() override {
        screens.setScreens({screen(leftID, 0), screen(rightID, 1920)});
        NotchCoordinatorEnvironment e;
        e.screens = &screens;
        e.pointer = &pointer;
        e.drag = &drag;
        e.windows = &windows;
        e.ownPid = 1;
        e.primaryGeometry = [] { return QRectF(0, 0, 1920, 1080); };
        e.isDragSourceActive = [this] { return dragSourceActive; };
        e.observeWake = false;
        e.escapeKeys = &keys;
        coordinator = std::make_unique<NotchCoordinator>(env.dependencies(), e);
    }
    void allDisplays() { env.change([](AppSettings& s) { s.displayMode = DisplayMode::all(); }); }
    NotchWindowController* at(quint32 id) { return coordinator->controller(id); }
    void movePointer(double x, double y) {
        screens.setPointerLocation(QPointF(x, y));
        pointer.moveTo(QPointF(x, y));
    }
};

}  // namespace

TEST_F(CoordinatorTest, ChosenDisplaysGetOneWindowEachAndFollowThePlugs) {
    coordinator->start();
    ASSERT_EQ(coordinator->controllers().size(), 1u);  // automatic: the primary screen
    EXPECT_TRUE(at(leftID));
    EXPECT_TRUE(at(leftID)->isVisible());
    EXPECT_TRUE(at(leftID)->panel().isVisible());
    EXPECT_EQ(log.count("Notch ativo em 1 tela(s)"), 1);

    allDisplays();
    ASSERT_EQ(coordinator->controllers().size(), 2u);
    EXPECT_EQ(log.count("Notch ativo em 2 tela(s)"), 1);
    EXPECT_EQ(at(rightID)->panel().geometry(), QRect(1920, 0, 1920, at(rightID)->panel().height()));
    NotchWindowController* kept = at(leftID);
    const QRect frame = kept->panel().geometry();

    screens.setScreens({screen(leftID, 0)});  // unplugged
    EXPECT_EQ(coordinator->controllers().size(), 1u);
    EXPECT_EQ(at(leftID), kept);
    EXPECT_EQ(kept->panel().geometry(), frame);
    EXPECT_EQ(log.count("Notch ativo em 1 tela(s)"), 2);

    screens.setScreens({screen(leftID, 0), screen(rightID, 1920)});  // plugged back
    EXPECT_EQ(coordinator->controllers().size(), 2u);
    EXPECT_EQ(env.clock.pendingCount() > 0, true);

    screens.setScreens({screen(leftID, 0, 2560), screen(rightID, 2560)});  // resized
    EXPECT_EQ(at(leftID), kept);
    EXPECT_EQ(kept->model().metrics().screenFrame.width, 2560);
    EXPECT_EQ(kept->panel().width(), 2560);
}

TEST_F(CoordinatorTest, AFullScreenWindowHidesOnlyItsDisplaysNotchWhenAsked) {
    allDisplays();
    coordinator->start();
    at(rightID)->model().send(NotchEvent::openRequested);
    windows.setWindows({fullOn(screen(rightID, 1920))});
    windows.activate(1);
    env.clock.advance(1);
    ASSERT_EQ(coordinator->fullscreen().fullscreenDisplays(), std::set<quint32>{rightID});
    EXPECT_FALSE(at(rightID)->isVisible());
    EXPECT_FALSE(at(rightID)->panel().isVisible());
    EXPECT_EQ(at(rightID)->model().presentation(), P::collapsed());
    EXPECT_TRUE(at(leftID)->isVisible());

    env.change([](AppSettings& s) { s.fullscreenBehavior = FullscreenBehavior::keepVisible; });
    EXPECT_TRUE(at(rightID)->isVisible());
    EXPECT_TRUE(at(rightID)->panel().isVisible());
}

TEST_F(CoordinatorTest, OpeningShowsHiddenNotchesAndUsesTheDisplayUnderThePointer) {
    allDisplays();
    coordinator->start();
    coordinator->setUserHidden(true);
    EXPECT_FALSE(at(leftID)->panel().isVisible());
    EXPECT_FALSE(coordinator->isAnyPanelOpen());

    movePointer(2500, 500);
    coordinator->open(QStringLiteral("tools"));
    EXPECT_FALSE(coordinator->isUserHidden());
    EXPECT_TRUE(at(leftID)->panel().isVisible());
    EXPECT_EQ(at(rightID)->model().presentation(), P::expanded());
    EXPECT_EQ(at(rightID)->model().selectedModule()->id(), "tools");
    EXPECT_EQ(at(leftID)->model().presentation(), P::collapsed());
    EXPECT_TRUE(coordinator->isAnyPanelOpen());

    // The hot key on the other display closes this one and opens that one.
    movePointer(300, 500);
    coordinator->toggleFromHotKey();
    EXPECT_EQ(at(rightID)->model().presentation(), P::collapsed());
    EXPECT_EQ(at(leftID)->model().presentation(), P::expanded());
    coordinator->toggleFromHotKey();
    EXPECT_EQ(at(leftID)->model().presentation(), P::collapsed());

    coordinator->openSearch();
    EXPECT_TRUE(at(leftID)->model().isSearching());
    EXPECT_EQ(at(leftID)->model().presentation(), P::expanded());

    // No screen under the pointer: the first visible display.
    screens.setPointerLocation(std::nullopt);
    coordinator->setUserHidden(true);
    coordinator->open();
    EXPECT_EQ(coordinator->preferredController(), at(leftID));
}

TEST_F(CoordinatorTest, HandedOverFilesGoToTheTray) {
    coordinator->start();
    coordinator->setUserHidden(true);
    coordinator->openFiles({});
    EXPECT_FALSE(coordinator->isUserHidden());
    EXPECT_EQ(at(leftID)->model().presentation(), P::collapsed());

    // Addresses that are not files of this machine are never taken for paths.
    coordinator->openFiles({QUrl("https://exemplo.com.br/a.pdf"), QUrl("file:relativo.pdf")});
    EXPECT_EQ(at(leftID)->model().presentation(), P::collapsed());

    at(leftID)->model().setDropZone(NotchViewModel::DropZone::notch);
    coordinator->openFiles({QUrl::fromLocalFile("/tmp/a.pdf"), QUrl("https://exemplo.com.br/x.pdf"),
                            QUrl::fromLocalFile("/tmp/b.png")});
    EXPECT_EQ(at(leftID)->model().presentation(), P::dropResult());
    EXPECT_EQ(at(leftID)->model().droppedItems(),
              (QList<DroppedItem>{DroppedItem::file(QUrl::fromLocalFile("/tmp/a.pdf")),
                                  DroppedItem::file(QUrl::fromLocalFile("/tmp/b.png"))}));
}

TEST_F(CoordinatorTest, TheProbesDropFliesAndCloses) {
    coordinator->start();
    coordinator->debugDropAnimation(QUrl::fromLocalFile("/tmp/a.pdf"), {400, 30});
    auto& model = at(leftID)->model();
    EXPECT_EQ(model.presentation(), P::dropTarget());
    ASSERT_TRUE(model.droplet());
    env.clock.advance(0.05);
    EXPECT_EQ(model.presentation(), P::collapsed());
    env.clock.advance(1);
    EXPECT_FALSE(model.droplet());
    EXPECT_EQ(model.gulpSerial(), 1);
}

TEST_F(CoordinatorTest, OnlyContentDragsFromOutsideTheNotchReachIt) {
    coordinator->start();
    auto& model = at(leftID)->model();
    auto dragTo = [&](double x, double y) { pointer.moveTo(QPointF(x, y)); };

    // A plain window drag: nothing on the drag selection.
    pointer.moveTo(QPointF(900, 600));
    pointer.press(Qt::LeftButton);
    dragTo(960, 1050);
    EXPECT_EQ(model.presentation(), P::collapsed());
    pointer.release(Qt::LeftButton);

    // A drag out of the shelf.
    pointer.press(Qt::LeftButton);
    drag.beginDrag({"text/uri-list"});
    dragSourceActive = true;
    dragTo(960, 1050);
    EXPECT_EQ(model.presentation(), P::collapsed());
    pointer.release(Qt::LeftButton);
    dragSourceActive = false;

    // A drag that starts in a notch panel.
    pointer.press(Qt::LeftButton, at(leftID)->panel().windowHandle());
    drag.beginDrag({"text/uri-list"});
    dragTo(960, 1050);
    EXPECT_EQ(model.presentation(), P::collapsed());
    pointer.release(Qt::LeftButton);

    // An image alone is not content.
    pointer.press(Qt::LeftButton);
    drag.beginDrag({"image/png"});
    dragTo(960, 1050);
    EXPECT_EQ(model.presentation(), P::collapsed());
    pointer.release(Qt::LeftButton);

    // A source whose types cannot be read may carry files: the drop target opens, and the panel's
    // own enter event decides; releasing without a drop closes it.
    pointer.press(Qt::LeftButton);
    drag.beginDrag({});
    dragTo(960, 1050);
    EXPECT_EQ(model.presentation(), P::dropTarget());
    pointer.release(Qt::LeftButton);
    env.clock.advance(0.3);
    EXPECT_EQ(model.presentation(), P::collapsed());

    // Files from another application open the drop target; releasing without a drop closes it.
    pointer.moveTo(QPointF(900, 600));
    pointer.press(Qt::LeftButton);
    drag.beginDrag({"text/uri-list", "text/plain"});
    dragTo(960, 1050);
    EXPECT_EQ(model.presentation(), P::dropTarget());
    pointer.release(Qt::LeftButton);
    env.clock.advance(0.3);
    EXPECT_EQ(model.presentation(), P::collapsed());
}

TEST_F(CoordinatorTest, PointerEventsReachEveryDisplay) {
    allDisplays();
    coordinator->start();
    movePointer(1920 + 960, 1078);
    env.clock.advance(0.12);
    EXPECT_EQ(at(rightID)->model().presentation(), P::expanded());
    EXPECT_EQ(at(leftID)->model().presentation(), P::collapsed());
    movePointer(300, 500);
    pointer.press(Qt::RightButton);
    EXPECT_EQ(at(rightID)->model().presentation(), P::collapsed());
}

// Another part that listens to the pointer for a while (the menu-use watch, the radial, a
// recording's cursor) stops only its own listening: the notch still follows the pointer.
TEST_F(CoordinatorTest, AnotherListenersStopLeavesTheNotchFollowingThePointer) {
    coordinator->start();
    const int menuWatch = 0;
    ASSERT_TRUE(pointer.startFor(&menuWatch));
    pointer.stopFor(&menuWatch);
    EXPECT_TRUE(pointer.isRunning());
    movePointer(960, 1078);
    env.clock.advance(0.12);
    EXPECT_EQ(at(leftID)->model().presentation(), P::expanded());
}

TEST_F(CoordinatorTest, KeysOfThePanelAreHandledAndOthersLeftAlone) {
    coordinator->start();
    auto* c = at(leftID);
    c->model().send(NotchEvent::openRequested);

    QWidget settingsWindow;
    QKeyEvent closeKey(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(coordinator->eventFilter(&settingsWindow, &closeKey));
    EXPECT_EQ(c->model().presentation(), P::expanded());

    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(coordinator->eventFilter(c->container().rootView(), &letter));
    EXPECT_TRUE(coordinator->eventFilter(c->container().rootView(), &closeKey));
    EXPECT_EQ(c->model().presentation(), P::collapsed());
}

// Escape reaches an open panel that does not hold the keyboard (the front application keeps it)
// through a grab held only while the pointer is over such a panel, and given back at once after:
// not while the pointer is on another application, nor while a window of ours or a system window
// over the panel has the keys, nor while another surface keeps Escape; a grab another client
// refused is asked for again a few times, then no more until the pointer comes back.
TEST_F(CoordinatorTest, EscapeIsTakenOnlyWhileThePointerIsOverAnOpenPanelWithoutTheKeyboard) {
    constexpr quint32 escape = keycodes::escape;
    env.change([](AppSettings& s) {
        s.hoverBehavior = HoverBehavior::preview;
        s.closeOnMouseLeave = false;
    });
    coordinator->start();
    NotchViewModel& model = at(leftID)->model();
    // The middle of what the panel shows now, and a place on another application.
    const auto overPanel = [&] {
        const Rect zone = NotchLayout::hoverZone(model.presentation(), model.layoutContext());
        movePointer(zone.x + zone.width / 2, zone.y + zone.height / 2);
    };
    const auto elsewhere = [&] { movePointer(300, 300); };
    QWidget ours;
    SystemWindowHold hold;
    const struct {
        const char* name;
        std::function<void()> act;
        P presentation;
        bool held;
    } steps[] = {
        {"collapsed", [&] { overPanel(); }, P::collapsed(), false},
        {"the preview", [&] { model.send(NotchEvent::hoverEntered); }, P::preview(), false},
        {"expanded under the pointer",
         [&] {
             model.send(NotchEvent::hoverExited);
             env.change([](AppSettings& s) { s.hoverBehavior = HoverBehavior::expand; });
             model.send(NotchEvent::hoverEntered);
         },
         P::expanded(), true},
        {"the pointer on another application", elsewhere, P::expanded(), false},
        {"the pointer back on the panel", overPanel, P::expanded(), true},
        {"Escape closes it", [&] { EXPECT_TRUE(keys.press(escape, 0)); }, P::collapsed(), false},
        {"a drag over the drop target", [&] { model.send(NotchEvent::dragEntered); }, P::dropTarget(), false},
        {"the drop's result under the pointer",
         [&] {
             model.send(NotchEvent::dropCompleted);
             overPanel();
         },
         P::dropResult(), true},
        {"the pointer leaves the result", elsewhere, P::dropResult(), false},
        {"and comes back", overPanel, P::dropResult(), true},
        {"a system window over the panel", [&] { hold = model.holdOpenForSystemWindow(); }, P::dropResult(), false},
        {"that window closed", [&] { hold = {}; }, P::dropResult(), true},
        {"the radial menu open", [&] { coordinator->yieldEscape(true); }, P::dropResult(), false},
        {"the radial menu closed", [&] { coordinator->yieldEscape(false); }, P::dropResult(), true},
        {"another client holds Escape",
         [&] {
             model.send(NotchEvent::dismiss);
             keys.occupy(escape, 0);
             model.send(NotchEvent::hoverEntered);
             overPanel();
         },
         P::expanded(), false},
        {"it lets go", [&] {
             keys.vacate(escape, 0);
             env.clock.advance(NotchCoordinator::escapeRetryDelay);
         },
         P::expanded(), true},
        {"another client keeps Escape: asked a few times only",
         [&] {
             model.send(NotchEvent::dismiss);
             keys.occupy(escape, 0);
             const int asked = keys.grabsAsked();
             model.send(NotchEvent::hoverEntered);
             overPanel();
             env.clock.advance(60);
             EXPECT_EQ(keys.grabsAsked() - asked, NotchCoordinator::escapeAttempts);
         },
         P::expanded(), false},
        {"it lets go, and the pointer comes back",
         [&] {
             keys.vacate(escape, 0);
             elsewhere();
             overPanel();
         },
         P::expanded(), true},
        {"a window of ours holds the keyboard",
         [&] {
             ours.show();
             ours.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&ours));
         },
         P::expanded(), false},
        {"the notch hidden by the user", [&] { coordinator->setUserHidden(true); }, P::collapsed(), false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(model.presentation(), step.presentation);
        EXPECT_EQ(keys.isGrabbed(escape, 0), step.held);
        EXPECT_EQ(coordinator->holdsEscape(), step.held);
    }
    EXPECT_FALSE(keys.press(escape, 0)) << "given back";
}

TEST_F(CoordinatorTest, SettingsThatShapeTheWindowsAreFollowed) {
    coordinator->start();
    auto* c = at(leftID);
    const int height = c->panel().height();
    const kit::NotchPalette before = kit::paletteOf(&c->panel());

    env.change([](AppSettings& s) { s.panelSize = PanelSize::large; });
    EXPECT_GT(c->panel().height(), height);
    env.change([](AppSettings& s) { s.theme = ThemePreference::light; });
    EXPECT_FALSE(kit::paletteOf(&c->panel()) == before);
    EXPECT_FALSE(kit::paletteOf(&c->panel()).isDark);

    const QRect frame = c->panel().geometry();
    env.change([](AppSettings& s) { s.closeDelay = 1; });
    EXPECT_EQ(at(leftID), c);
    EXPECT_EQ(c->panel().geometry(), frame);

    env.change([](AppSettings& s) { s.displayMode = DisplayMode::specific(rightID, QStringLiteral("Tela 22")); });
    EXPECT_EQ(coordinator->controllers().size(), 1u);
    EXPECT_TRUE(at(rightID));
}

TEST_F(CoordinatorTest, UnderTheSystemThemeTheDesktopsSwitchRecoloursThePanels) {
    env.desktop.setColorScheme(ColorScheme::dark);
    coordinator->start();
    auto* c = at(leftID);
    env.change([](AppSettings& s) { s.theme = ThemePreference::system; });
    EXPECT_TRUE(kit::paletteOf(&c->panel()).isDark);
    env.desktop.setColorScheme(ColorScheme::light);
    EXPECT_FALSE(kit::paletteOf(&c->panel()).isDark);

    // A fixed theme does not follow the desktop.
    env.change([](AppSettings& s) { s.theme = ThemePreference::dark; });
    env.desktop.setColorScheme(ColorScheme::dark);
    env.desktop.setColorScheme(ColorScheme::light);
    EXPECT_TRUE(kit::paletteOf(&c->panel()).isDark);
    env.desktop.setColorScheme(ColorScheme::dark);
}

TEST_F(CoordinatorTest, AChangeOfDesktopPutsThePanelsBack) {
    coordinator->start();
    auto* c = at(leftID);
    c->panel().orderOut();
    windows.switchDesktop();
    env.clock.advance(1.09);
    EXPECT_FALSE(c->panel().isVisible());
    env.clock.advance(0.01);
    EXPECT_TRUE(c->panel().isVisible());
}


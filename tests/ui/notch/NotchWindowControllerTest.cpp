#include "support/NotchWorld.h"
#include "support/WindowedNotch.h"

#include "platform/memory/MemoryFixedSpace.h"
#include "platform/memory/MemoryPointerMonitor.h"
#include "support/RecordingCommands.h"
#include "ui/notch/MenuTracker.h"
#include "ui/notch/NotchCoordinates.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;
using Zone = NotchViewModel::DropZone;

namespace {

class SettingsPopover : public QWidget {
    Q_OBJECT
};

// Made before the notch and gone after it.
struct Recorders {
    test::RecordingCommands commands;
    test::LogCapture log;
};

struct ControllerTest : ::testing::Test, Recorders, test::WindowedNotch {
    ControllerTest() : test::WindowedNotch(&commands) {}

    P presentation() { return model().presentation(); }
    void openByHover() {
        test::WindowedNotch::openByHover();
        ASSERT_EQ(presentation(), P::expanded());
    }
};

QKeyEvent key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return QKeyEvent(QEvent::KeyPress, code, modifiers);
}

}  // namespace

TEST_F(ControllerTest, TheWindowCoversTheCanvasAtTheTopOfTheScreen) {
    const Rect canvas = NotchLayout::canvasFrame(model().layoutContext());
    EXPECT_EQ(controller->panel().geometry(), QRect(int(canvas.x), 0, int(canvas.width), int(canvas.height)));
    EXPECT_EQ(controller->panel().width(), 1920);
    EXPECT_TRUE(controller->panel().isVisible());
    EXPECT_EQ(controller->container().geometry(), controller->panel().rect());
    const auto shape = NotchLayout::shape(P::collapsed(), model().layoutContext());
    EXPECT_EQ(shape.coreSize.width, 190);
}

TEST_F(ControllerTest, HoveringOpensAfterTheDelayAndLeavingClosesAfterTheCloseDelay) {
    moveTo(onNotch);
    env.clock.advance(0.11);
    EXPECT_EQ(presentation(), P::collapsed());
    env.clock.advance(0.01);
    EXPECT_EQ(presentation(), P::expanded());
    EXPECT_TRUE(log.contains("Notch 7: collapsed → expanded"));

    moveTo(farAway);
    env.clock.advance(0.49);
    EXPECT_EQ(presentation(), P::expanded());
    env.clock.advance(0.01);
    EXPECT_EQ(presentation(), P::collapsed());
    EXPECT_TRUE(log.contains("Notch 7: expanded → collapsed"));
}

TEST_F(ControllerTest, APassingPointerOpensNothing) {
    std::vector<NotchEvent> events;
    model().onTransition = [&](P, P, NotchEvent e) { events.push_back(e); };
    moveTo(onNotch);
    env.clock.advance(0.05);
    moveTo(farAway);
    env.clock.advance(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(presentation(), P::collapsed());
}

TEST_F(ControllerTest, ANotchHiddenWhileTheHoverDelayRunsStaysClosed) {
    moveTo(onNotch);
    env.clock.advance(0.05);
    // What the coordinator does when a full-screen window covers the display.
    controller->setVisible(false);
    model().send(NotchEvent::dismiss);
    controller->panel().orderOut();
    env.clock.advance(0.1);
    EXPECT_EQ(presentation(), P::collapsed());
}

// A tool that closes the drop result to open a window of its own ("Editar") right after the
// pointer came onto the result: the hover that was about to be reported opens nothing, and the
// pointer resting where the result was does not open the panel again.
TEST_F(ControllerTest, APanelClosedOnPurposeStaysClosedUnderThePointer) {
    model().send(NotchEvent::dragEntered);
    model().send(NotchEvent::dropCompleted);
    ASSERT_EQ(presentation(), P::dropResult());
    const Rect result = NotchLayout::hoverZone(P::dropResult(), model().layoutContext());
    const Point onTheResult{result.x + result.width - 60, result.y + 40};
    moveTo(onTheResult);
    env.clock.advance(0.05);
    model().send(NotchEvent::dismiss);
    env.clock.advance(2);
    EXPECT_EQ(presentation(), P::collapsed());
    EXPECT_FALSE(controller->pointerInside());
    moveTo({onTheResult.x + 2, onTheResult.y - 1});
    env.clock.advance(2);
    EXPECT_EQ(presentation(), P::collapsed());
    // The closed notch itself still opens under the pointer.
    moveTo(onNotch);
    env.clock.advance(0.12);
    EXPECT_EQ(presentation(), P::expanded());
}

TEST_F(ControllerTest, ThePreviewClosesQuicklyWhateverTheCloseDelay) {
    env.change([](AppSettings& s) {
        s.hoverBehavior = HoverBehavior::preview;
        s.closeDelay = 3;
    });
    moveTo(onNotch);
    env.clock.advance(0.12);
    ASSERT_EQ(presentation(), P::preview());
    moveTo(farAway);
    env.clock.advance(0.18);
    EXPECT_EQ(presentation(), P::collapsed());
}

TEST_F(ControllerTest, ClicksOutsideCloseButNotOnTheNotchOrOnWindowsAboveIt) {
    openByHover();
    controller->handleMouseDown(onNotch, nullptr);  // another application's click on the notch area
    EXPECT_EQ(presentation(), P::expanded());

    QWidget child;  // a window of the panel's own
    child.winId();
    child.windowHandle()->setTransientParent(controller->panel().windowHandle());
    controller->handleMouseDown(farAway, child.windowHandle());
    SettingsPopover popover;
    popover.winId();
    controller->handleMouseDown(farAway, popover.windowHandle());
    QWidget menu(nullptr, Qt::Popup);
    menu.winId();
    controller->handleMouseDown(farAway, menu.windowHandle());
    QDialog modal;
    modal.setModal(true);
    modal.winId();
    modal.windowHandle()->setModality(Qt::ApplicationModal);
    controller->handleMouseDown(farAway, modal.windowHandle());
    controller->handleMouseDown(onNotch, controller->panel().windowHandle());
    EXPECT_EQ(presentation(), P::expanded());

    // Another window of ours counts as outside wherever the click lands.
    QWidget settingsWindow;
    settingsWindow.winId();
    controller->handleMouseDown(onNotch, settingsWindow.windowHandle());
    EXPECT_EQ(presentation(), P::collapsed());

    openByHover();
    controller->handleMouseDown(farAway, nullptr);
    EXPECT_EQ(presentation(), P::collapsed());

    // A system panel of the notch keeps it open.
    openByHover();
    model().setPresentingSystemUI(true);
    controller->handleMouseDown(farAway, nullptr);
    EXPECT_EQ(presentation(), P::expanded());
    model().send(NotchEvent::escape);
    EXPECT_FALSE(model().isPresentingSystemUI());  // reset with the collapse
}

TEST_F(ControllerTest, AnOpenMenuKeepsThePanelOpenUntilAfterItCloses) {
    openByHover();
    menus.reportBegan();
    EXPECT_EQ(controller->menuDepth(), 1);
    moveTo(farAway);
    env.clock.advance(1);
    controller->handleMouseDown(farAway, nullptr);
    EXPECT_EQ(presentation(), P::expanded());

    menus.reportEnded();
    env.clock.advance(0.5);
    controller->handleMouseDown(farAway, nullptr);  // within the grace after the menu
    EXPECT_EQ(presentation(), P::expanded());
    env.clock.advance(0.49);
    EXPECT_EQ(presentation(), P::expanded());
    env.clock.advance(0.01);  // 1.0 s after the menu closed with the pointer outside
    EXPECT_EQ(presentation(), P::collapsed());

    // Menus of a collapsed notch are not counted.
    menus.reportBegan();
    EXPECT_EQ(controller->menuDepth(), 0);
    menus.reportEnded();
}

TEST_F(ControllerTest, ADragOpensTheDropTargetAndLeavesItAfterAShortDelay) {
    std::vector<NotchEvent> events;
    model().onTransition = [&](P, P, NotchEvent e) { events.push_back(e); };
    EXPECT_TRUE(controller->panel().ignoresMouseEvents());
    controller->handleDrag({960, 1050});
    controller->handleDrag({965, 1050});
    EXPECT_EQ(presentation(), P::dropTarget());
    EXPECT_EQ(std::count(events.begin(), events.end(), NotchEvent::dragEntered), 1);
    EXPECT_EQ(controller->panel().inputArea(), QRegion(controller->panel().rect()));  // the drop must find it

    controller->handleDrag({960, 500});
    env.clock.advance(0.2);
    controller->handleDrag({960, 1050});  // back within 0.22 s
    env.clock.advance(0.5);
    EXPECT_EQ(presentation(), P::dropTarget());

    controller->handleDrag({960, 500});
    env.clock.advance(0.21);
    EXPECT_EQ(presentation(), P::dropTarget());
    env.clock.advance(0.01);
    EXPECT_EQ(presentation(), P::collapsed());
    EXPECT_TRUE(controller->panel().ignoresMouseEvents());
}

TEST_F(ControllerTest, TheEndOfADragWithoutADropClosesTheTarget) {
    controller->handleDrag({960, 1050});
    model().setDropTargeted(true);
    controller->handleDragEnded();
    env.clock.advance(0.29);
    EXPECT_EQ(presentation(), P::dropTarget());
    env.clock.advance(0.01);
    EXPECT_EQ(presentation(), P::collapsed());
    EXPECT_FALSE(model().isDropTargeted());
}

// The container's enter event sees a drag's real types: a drag it refuses (a picture whose source
// listed no types) closes the drop target and is left alone until it ends.
TEST_F(ControllerTest, ADragThePanelRefusesClosesTheDropTargetUntilItEnds) {
    const QRegion whole(controller->panel().rect());
    controller->handleDrag({960, 1050});
    EXPECT_EQ(presentation(), P::dropTarget());
    EXPECT_EQ(controller->panel().inputArea(), whole);
    Q_EMIT controller->container().dragRefused();
    EXPECT_EQ(presentation(), P::collapsed());
    EXPECT_FALSE(model().isDropTargeted());
    EXPECT_TRUE(controller->panel().ignoresMouseEvents());  // the drag goes on to the windows below
    controller->handleDrag({965, 1050});
    controller->handleDrag({960, 1050});
    EXPECT_EQ(presentation(), P::collapsed());
    EXPECT_TRUE(controller->panel().ignoresMouseEvents());

    controller->handleDragEnded();
    env.clock.advance(0.3);
    EXPECT_EQ(presentation(), P::collapsed());
    // The next drag starts afresh.
    controller->handleDrag({960, 1050});
    EXPECT_EQ(presentation(), P::dropTarget());
}

TEST_F(ControllerTest, ContainerSignalsFeedTheDropTarget) {
    auto& container = controller->container();
    Q_EMIT container.dragTargetChanged(true);
    EXPECT_TRUE(model().isDropTargeted());
    EXPECT_EQ(presentation(), P::dropTarget());

    const Rect canvas = NotchLayout::canvasFrame(model().layoutContext());
    auto local = [&](double x) { return QPointF(x - canvas.x, 30); };
    Q_EMIT container.dragMoved(local(450));
    EXPECT_EQ(model().currentDropZone(), Zone::airdrop);
    EXPECT_EQ(model().dropZoneAnimation().kind(), kit::Animation::Kind::spring);
    Q_EMIT container.dragMoved(local(960));
    EXPECT_EQ(model().currentDropZone(), Zone::notch);

    Q_EMIT container.dropped({DroppedItem::file(QUrl::fromLocalFile("/tmp/a.pdf"))}, local(960));
    EXPECT_EQ(presentation(), P::dropResult());
    EXPECT_EQ(model().droppedItems(), QList<DroppedItem>{DroppedItem::file(QUrl::fromLocalFile("/home/u/No Notch/a.pdf"))});
    ASSERT_TRUE(model().droplet());
    EXPECT_EQ(model().droplet()->start, local(960));
}

TEST(ControllerDropZones, TheDropTargetSplitsIntoAirDropActionsAndNotch) {
    NotchLayoutContext context;
    context.metrics = NotchGeometry::metrics(test::plainScreen());
    // The target is 1160 wide with 12-point flares; 24 points are left out on each side.
    const std::pair<double, Zone> cases[] = {
        {300, Zone::airdrop}, {492.9, Zone::airdrop}, {493, Zone::actions}, {598.9, Zone::actions},
        {599, Zone::notch},   {960, Zone::notch},     {1346.9, Zone::notch}, {1347, Zone::actions},
        {1800, Zone::actions},
    };
    for (const auto& [x, zone] : cases) EXPECT_EQ(NotchWindowController::dropZoneAt({x, 1050}, context), zone) << x;
}

// The input shape is the hover zone of the moment, wherever the pointer is: a panel opened by its
// key with the pointer away takes a click on it before any move has reached the program.
// The keys and the chevron beside the virtual notch are buttons: the pointer resting on them, on
// either side, opens nothing, while the panel takes the pointer there so that their clicks land.
// The notch between them still opens on hover.
TEST_F(ControllerTest, ThePointerRestsOnTheSideKeysWithoutOpening) {
    env.stripItems = std::vector<QString>{"a", "b", "c", "d"};
    env.change([](AppSettings& s) { s.dazezAdezuSides = DazezAdezuSides::both; });
    model().setSideToolsOpen(true);
    const auto sides = model().layoutContext().collapsedSides;
    ASSERT_TRUE(sides);
    ASSERT_GT(sides->left, 0);
    const double y = 1080 - 12;  // the middle of the 24-point band
    const Point leftKey{960 - 95 - 12 - 16, y}, rightKey{960 + 95 + 40 + 26 + 16, y}, chevron{960 + 95 + 20, y};
    const Rect canvas = NotchLayout::canvasFrame(model().layoutContext());
    for (const Point at : {leftKey, rightKey, chevron}) {
        moveTo(farAway);
        env.clock.advance(1);
        moveTo(at);
        env.clock.advance(1);
        EXPECT_EQ(presentation(), P::collapsed()) << at.x;
        EXPECT_TRUE(controller->panel().inputArea().contains(
            notchcoords::inCanvas(Rect{at.x, at.y, 1, 1}, canvas).toAlignedRect().topLeft()))
            << at.x << ": the click would fall through";
    }
    // From a key onto the notch itself.
    moveTo(onNotch);
    env.clock.advance(0.12);
    EXPECT_EQ(presentation(), P::expanded());
}

TEST_F(ControllerTest, OnlyTheHoverZoneTakesThePointer) {
    const Rect canvas = NotchLayout::canvasFrame(model().layoutContext());
    const auto zoneArea = [&](const P& presentation) {
        const Rect zone = NotchLayout::hoverZone(presentation, model().layoutContext());
        return QRegion(notchcoords::inCanvas(zone, canvas).toAlignedRect()).intersected(controller->panel().rect());
    };
    for (const Point at : {farAway, onNotch}) {
        moveTo(at);
        EXPECT_EQ(controller->panel().inputArea(), zoneArea(P::collapsed())) << at.x;
    }
    EXPECT_EQ(controller->panel().inputArea().boundingRect().width(), 222);  // the outline and 10 points each side

    moveTo(farAway);
    env.clock.advance(5);
    model().send(NotchEvent::hotKey);
    ASSERT_TRUE(presentation().isOpen());
    const QRegion open = zoneArea(presentation());
    EXPECT_GT(open.boundingRect().width(), 222);
    EXPECT_EQ(controller->panel().inputArea(), open);
    // The open panel grows with no move of the pointer (a larger size chosen, as a wider tab does):
    // a click on the grown part must reach it.
    env.change([](AppSettings& s) { s.panelSize = PanelSize::large; });
    const QRegion grown = zoneArea(presentation());
    EXPECT_GT(grown.boundingRect().width(), open.boundingRect().width());
    EXPECT_EQ(controller->panel().inputArea(), grown);

    controller->setVisible(false);
    controller->updateMousePassthrough(onNotch, false);
    EXPECT_TRUE(controller->panel().ignoresMouseEvents());
}

TEST(ControllerKeys, ShortcutsNeedTheirModifiers) {
    using K = PanelKeyCommand::Kind;
    const auto C = Qt::ControlModifier, S = Qt::ShiftModifier, A = Qt::AltModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool caps;
        std::optional<PanelKeyCommand> expected;
    };
    const Case cases[] = {
        {Qt::Key_Escape, {}, false, PanelKeyCommand{K::close}},
        {Qt::Key_Escape, S | A, true, PanelKeyCommand{K::close}},
        {Qt::Key_W, C, false, PanelKeyCommand{K::close}},
        {Qt::Key_W, C | S, false, std::nullopt},
        {Qt::Key_W, {}, false, std::nullopt},
        {Qt::Key_Comma, C, false, PanelKeyCommand{K::openSettings}},
        {Qt::Key_Tab, C, false, PanelKeyCommand{K::adjacentModule, 1}},
        {Qt::Key_Backtab, C | S, false, PanelKeyCommand{K::adjacentModule, -1}},
        {Qt::Key_Tab, {}, false, std::nullopt},
        {Qt::Key_Left, C | A, false, PanelKeyCommand{K::homePage, -1}},
        {Qt::Key_Right, C, true, PanelKeyCommand{K::homePage, 1}},
        {Qt::Key_Right, {}, false, std::nullopt},
        {Qt::Key_1, C, false, PanelKeyCommand{K::selectModule, 0}},
        {Qt::Key_9, C, false, PanelKeyCommand{K::selectModule, 8}},
        {Qt::Key_3, C, true, std::nullopt},  // Caps Lock on
        {Qt::Key_3, C | S, false, std::nullopt},
        {Qt::Key_0, C, false, std::nullopt},
        {Qt::Key_A, C, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotchWindowController::keyCommand(c.key, c.modifiers, c.caps), c.expected) << c.key;
}

TEST_F(ControllerTest, KeysActOnTheModel) {
    openByHover();
    auto three = key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(controller->handleKey(three));
    EXPECT_EQ(model().selectedModule()->id(), "tools");
    auto tab = key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(controller->handleKey(tab));
    EXPECT_EQ(model().selectedModule()->id(), "home");
    auto other = key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(controller->handleKey(other));

    auto comma = key(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(controller->handleKey(comma));
    EXPECT_EQ(presentation(), P::collapsed());
    EXPECT_EQ(commands.calls(), std::vector<QString>{"settings -"});

    openByHover();
    auto escape = key(Qt::Key_Escape);
    EXPECT_TRUE(controller->handleKey(escape));
    EXPECT_EQ(presentation(), P::collapsed());
}

TEST_F(ControllerTest, ThePanelTakesTheKeyboardOnlyWhenOpenedOnPurpose) {
    openByHover();
    EXPECT_TRUE(controller->panel().allowsKey());  // may take it, is not given it
    model().send(NotchEvent::escape);
    EXPECT_FALSE(controller->panel().allowsKey());
    model().send(NotchEvent::openRequested);
    EXPECT_TRUE(controller->panel().allowsKey());
    model().send(NotchEvent::escape);
    model().send(NotchEvent::tap);
    EXPECT_TRUE(controller->panel().allowsKey());
}

TEST_F(ControllerTest, TheLargeVolumeIndicatorRaisesThePanel) {
    env.volumeHUD.show(0.5f, false, QString(), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->panel().level(), NotchPanel::overlayLevel);
    env.clock.advance(2.4);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->panel().level(), NotchPanel::normalLevel);
    env.volumeHUD.show(0.5f, false, QString(), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->panel().level(), NotchPanel::normalLevel);
}

TEST_F(ControllerTest, TheSpaceGuardPutsAHiddenPanelBack) {
    controller->panel().orderOut();  // as if the window manager had taken it away
    env.clock.advance(2.0);
    EXPECT_TRUE(controller->panel().isVisible());
    EXPECT_EQ(log.count("Notch fora da mesa atual: recolocando"), 1);
    env.clock.advance(2.0);
    EXPECT_EQ(log.count("Notch fora da mesa atual: recolocando"), 1);

    // With a fixed space the guard stays out of it, and has no timer to wake the idle notch.
    MemoryFixedSpace fixed(true);
    NotchWindowEnvironment e;
    e.pointer = &pointer;
    e.fixedSpace = &fixed;
    e.primaryGeometry = [] { return QRectF(0, 0, 1920, 1080); };
    const int pendingBefore = env.clock.pendingCount();
    NotchWindowController pinned(test::plainScreen(8), env.dependencies(), e);
    EXPECT_EQ(env.clock.pendingCount(), pendingBefore);
    pinned.setVisible(true);
    pinned.showPanel();
    EXPECT_EQ(fixed.placed().size(), 1u);
    pinned.panel().orderOut();
    env.clock.advance(2.0);
    EXPECT_FALSE(pinned.panel().isVisible());
}

TEST_F(ControllerTest, TearingDownStopsEveryTimer) {
    moveTo(onNotch);
    controller->handleDragEnded();
    controller->tearDown();
    EXPECT_FALSE(controller->panel().isVisible());
    EXPECT_EQ(env.clock.pendingCount(), 0);
}

#include "NotchWindowControllerTest.moc"

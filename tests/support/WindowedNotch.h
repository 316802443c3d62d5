#pragma once

// One notch with its window controller over a NotchWorld, headless: a pointer the test moves and
// a clock it advances, on a plain 1920 x 1080 screen.
//
//   test::WindowedNotch notch;
//   notch.openByHover();
//   notch.leave();                       // long past every close delay
//   EXPECT_EQ(notch.presentation(), NotchPresentation::collapsed());

#include "platform/memory/MemoryFixedSpace.h"
#include "platform/memory/MemoryPointerMonitor.h"
#include "support/NotchWorld.h"
#include "ui/notch/MenuTracker.h"
#include "ui/notch/NotchWindowController.h"

#include <memory>

namespace velto::test {

struct WindowedNotch {
    NotchWorld env;
    MemoryPointerMonitor pointer;
    MemoryFixedSpace fixedSpace{false};
    MenuTracker menus;
    std::unique_ptr<NotchWindowController> controller;

    static constexpr Point onNotch{960, 1078};
    static constexpr Point farAway{300, 500};

    // `commands`: the application's commands the notch is given (none: the world's).
    explicit WindowedNotch(AppCommands* commands = nullptr) {
        pointer.start();
        NotchWindowEnvironment windowEnv;
        windowEnv.pointer = &pointer;
        windowEnv.fixedSpace = &fixedSpace;
        windowEnv.menus = &menus;
        windowEnv.primaryGeometry = [] { return QRectF(0, 0, 1920, 1080); };
        controller = std::make_unique<NotchWindowController>(plainScreen(), env.dependencies(commands), windowEnv);
        controller->setVisible(true);
        controller->showPanel();
    }

    NotchViewModel& model() { return controller->model(); }
    NotchPresentation presentation() { return model().presentation(); }

    void moveTo(Point p) {
        pointer.moveTo(QPointF(p.x, p.y));
        controller->handleMouseMoved(p);
    }
    // From afar onto the notch, and the hover delay.
    void openByHover() {
        moveTo(farAway);
        moveTo(onNotch);
        env.clock.advance(0.12);
    }
    // The pointer leaves and stays away long past every close delay.
    void leave() {
        moveTo(farAway);
        env.clock.advance(5);
    }
};

}  // namespace velto::test

#pragma once

// The whole application in the test's own process over the desktop session's real services (app
// tests only: it includes app/), driven as a user drives it: the pointer moves through the XTest
// device and clicks with xdotool.
//
//   test::SessionApplication app("dark");
//   auto* view = app.openModule<SystemView>("system");     // a click on the notch, then on the tab
//   test::SessionApplication::pointerTo(300, 600);

#include "app/AppDelegate.h"
#include "support/DesktopLaunch.h"
#include "support/StillWidget.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/NotchRootView.h"

#include <QStandardPaths>
#include <QTest>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <memory>

namespace velto::test {

template <typename T>
T* findIn(QWidget* root) {
    return root ? root->findChild<T*>() : nullptr;
}

struct SessionApplication {
    std::unique_ptr<AppDelegate> delegate;

    // Starts with the welcome done and the theme given; `settings` adds keys of settings.json
    // (a JSON object's members, without braces), written before the start.
    explicit SessionApplication(const QString& theme, const QString& settings = {},
                                LaunchEnvironment environment = desktopLaunch()) {
        const QString extra = settings.isEmpty() ? QString() : QStringLiteral(", ") + settings;
        writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/Velto Deck/settings.json"),
                 QStringLiteral(R"({"hasCompletedOnboarding": true, "theme": "%1"%2})").arg(theme, extra).toUtf8());
        delegate = std::make_unique<AppDelegate>(std::move(environment));
        EXPECT_EQ(delegate->applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
    }
    ~SessionApplication() { delegate->applicationWillTerminate(); }

    NotchWindowController* window() {
        const auto controllers = delegate->notch()->controllers();
        return controllers.empty() ? nullptr : controllers.front();
    }
    NotchRootView* root() {
        return window() ? qobject_cast<NotchRootView*>(window()->container().rootView()) : nullptr;
    }

    // Moves the pointer as a mouse does, through the XTest device (a warp is no device motion, and
    // the notch follows the device).
    static void pointerTo(int x, int y) {
        XClient client;
        xcb_test_fake_input(client.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, client.root(), int16_t(x),
                            int16_t(y), 0);
        client.sync();
    }
    static void click(QWidget* widget) {
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        pointerTo(at.x(), at.y());
        QTest::qWait(150);
        ASSERT_EQ(run("xdotool", {"click", "1"}), 0);
    }

    // Opens the panel with a click on the notch, then the module with a click on its tab; the
    // module's view once it is on screen and the panel has stopped moving.
    template <typename View>
    View* openModule(const QString& moduleID) {
        EXPECT_TRUE(waitFor([&] { return root() && window()->panel().isVisible(); }));
        pointerTo(960, 5);
        EXPECT_TRUE(waitFor([&] { return !window()->panel().ignoresMouseEvents(); }));
        // The click once the hover's preview has stopped moving and the server hands a press
        // there to the panel.
        XClient x;
        static_cast<void>(waitFor([&] {
            return !root()->isShapeAnimating() && x.isUnderPointer(xcb_window_t(window()->panel().winId()));
        }));
        EXPECT_EQ(run("xdotool", {"click", "1"}), 0);
        ExpandedContent* panel = nullptr;
        EXPECT_TRUE(waitFor([&] { return (panel = findIn<ExpandedContent>(root())) != nullptr; }));
        if (!panel) return nullptr;
        ModuleTab* tab = nullptr;
        EXPECT_TRUE(waitFor([&] {
            for (const auto& side : {panel->leftTabs(), panel->rightTabs()})
                for (ModuleTab* t : side)
                    if (t->module()->id() == moduleID && t->isVisible()) tab = t;
            return tab != nullptr;
        }));
        if (!tab) return nullptr;
        QTest::qWait(400);
        EXPECT_TRUE(waitFor([&] { return !root()->isShapeAnimating(); }));
        EXPECT_TRUE(waitUntilStill(tab));
        click(tab);
        // The panel takes the module's width: the pointer stays over it, not where the tab was.
        pointerTo(960, 60);
        View* view = nullptr;
        EXPECT_TRUE(waitFor([&] { return (view = findIn<View>(root())) && view->isVisible(); }));
        EXPECT_TRUE(waitFor([&] { return !root()->isShapeAnimating(); }));
        QTest::qWait(700);
        return view;
    }
};

}  // namespace velto::test

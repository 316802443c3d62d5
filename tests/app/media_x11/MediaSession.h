#pragma once

// The running application in the desktop session, for the media and camera tests: the session's
// launch (the desktop's own services, the players on the session's bus) with the cameras a test
// gives; plus the ways a user reaches the notch.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/PlatformServices.h"
#include "platform/memory/MemoryCameraDevices.h"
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
#include "ui/panel/ModuleOverflowButton.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/NotchRootView.h"

#include <QMenu>
#include <QStandardPaths>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

namespace velto::test {

inline QImage shot(const QString& name) {
    QImage img = screenshot(QStringLiteral("media_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

template <typename T>
T* find(QWidget* root) {
    return root ? root->findChild<T*>() : nullptr;
}

// Moves the pointer as a mouse does, through the XTest device.
inline void pointerTo(int x, int y) {
    XClient client;
    xcb_test_fake_input(client.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, client.root(), int16_t(x), int16_t(y), 0);
    client.sync();
}

inline void click(QWidget* widget) {
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    pointerTo(at.x(), at.y());
    QTest::qWait(150);
    ASSERT_EQ(run("xdotool", {"click", "1"}), 0);
}

struct Application {
    std::unique_ptr<AppDelegate> delegate;

    Application(const QString& theme, std::vector<CameraDevice> cameras) {
        writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/Velto Deck/settings.json"),
                 QStringLiteral(R"({"hasCompletedOnboarding": true, "theme": "%1", "hoverBehavior": "preview",
                                    "schemaVersion": 5})")
                     .arg(theme)
                     .toUtf8());
        LaunchEnvironment env = desktopLaunch();
        // The desktop's own pieces, the cameras the test gives.
        env.platform = [cameras](Clock& clock) {
            PlatformServices p = desktopLaunch().platform(clock);
            p.cameras = std::make_unique<MemoryCameraDevices>(cameras);
            return p;
        };
        delegate = std::make_unique<AppDelegate>(env);
        EXPECT_EQ(delegate->applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
        EXPECT_TRUE(waitFor([&] { return root() && window()->panel().isVisible(); }));
    }
    ~Application() { delegate->applicationWillTerminate(); }

    AppServices& services() { return *delegate->services(); }
    NotchWindowController* window() {
        const auto controllers = delegate->notch()->controllers();
        return controllers.empty() ? nullptr : controllers.front();
    }
    NotchRootView* root() { return window() ? qobject_cast<NotchRootView*>(window()->container().rootView()) : nullptr; }
    QSize notchSize() {
        const auto size = window()->model().metrics().notchSize;
        return {int(size.width), int(size.height)};
    }
    bool settled() { return root() && !root()->isShapeAnimating(); }

    // Opens the panel with a click on the notch, then a module with a click on its tab.
    bool openModule(const QString& id) {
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
        if (!waitFor([&] { return (panel = find<ExpandedContent>(root())) != nullptr; })) return false;
        ModuleTab* tab = nullptr;
        ModuleOverflowButton* more = nullptr;
        if (!waitFor([&] {
                for (const auto& side : {panel->leftTabs(), panel->rightTabs()})
                    for (ModuleTab* t : side)
                        if (t->module()->id() == id && t->isVisible()) tab = t;
                if (ModuleOverflowButton* b = panel->overflowButton(); b && b->isVisible())
                    for (NotchModule* m : b->modules())
                        if (m->id() == id) more = b;
                return tab != nullptr || more != nullptr;
            }))
            return false;
        QTest::qWait(400);
        // The panel still opening moves the tabs: the click goes where the tab holds still.
        if (!waitFor([&] { return settled(); })) return false;
        if (!waitUntilStill(tab ? static_cast<QWidget*>(tab) : static_cast<QWidget*>(more))) return false;
        if (tab) {
            click(tab);
        } else {
            // A module whose tab found no room is chosen in the header's overflow menu.
            click(more);
            if (!waitFor([&] { return more->menu()->isVisible(); })) return false;
            QAction* entry = more->menu()->findChild<QAction*>(id);
            if (!entry) return false;
            const QPoint at = more->menu()->mapToGlobal(more->menu()->actionGeometry(entry).center());
            pointerTo(at.x(), at.y());
            QTest::qWait(150);
            EXPECT_EQ(run("xdotool", {"click", "1"}), 0);
        }
        // The panel takes the module's width: the pointer stays over it, not where the tab was.
        pointerTo(960, 60);
        return waitFor([&] { return window()->model().selectedModuleID() == id; });
    }
};

}  // namespace velto::test

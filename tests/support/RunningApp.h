#pragma once

// The application started in this process over the desktop session's services, as a session test
// of the app library sees it (app tests only: it includes app/).
//
//   test::RunningApp app;                       // launched, first-run panel off
//   app.window().model().presentation();
//   const QPoint actions = test::zoneCentre(app.window(), NotchViewModel::DropZone::actions);

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "support/DesktopLaunch.h"
#include "support/TestEnvironment.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/NotchRootView.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace velto::test {

struct RunningApp {
    std::unique_ptr<AppDelegate> delegate;

    // `settings` is the settings file's JSON; the welcome card is taken as confirmed.
    explicit RunningApp(const QByteArray& settings = R"({"hasCompletedOnboarding": true})") {
        writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/Velto Deck/settings.json"),
                 settings);
        delegate = std::make_unique<AppDelegate>(desktopLaunch());
        EXPECT_EQ(delegate->applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
    }
    AppServices& services() { return *delegate->services(); }
    NotchWindowController& window() { return *delegate->notch()->controllers().front(); }
    NotchRootView* root() { return qobject_cast<NotchRootView*>(window().container().rootView()); }
    template <class T>
    T* find() {
        NotchRootView* r = root();
        return r ? r->findChild<T*>() : nullptr;
    }
};

// The middle of the first stretch of the drop target where a drag lies over `zone`, on the
// screen (the zones run across the panel's width, inside its rounded corners).
inline QPoint zoneCentre(NotchWindowController& window, NotchViewModel::DropZone zone, int y = 30) {
    const NotchLayoutContext context = window.model().layoutContext();
    const NotchShapeSpec shape = NotchLayout::shape(NotchPresentation::dropTarget(), context);
    const double width = shape.totalWidth();
    const double inset = shape.topRadius + 12;
    const double left = context.metrics.centerX + shape.horizontalOffset - width / 2 + inset;
    const double right = left + width - 2 * inset;
    int first = -1, last = -1;
    for (int x = int(left) + 1; x < int(right); ++x) {
        const bool in = NotchWindowController::dropZoneAt(Point{double(x), 1000}, context) == zone;
        if (in && first < 0) first = x;
        if (in) last = x;
        if (!in && first >= 0) break;
    }
    EXPECT_GE(first, 0);
    return QPoint((first + last) / 2, y);
}

}  // namespace velto::test

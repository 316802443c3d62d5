#include "platform/FullscreenDetection.h"
#include "platform/linux/X11ScreenList.h"
#include "platform/linux/X11WindowList.h"
#include "support/X11Client.h"

#include <QCoreApplication>
#include <QRasterWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

std::optional<WindowInfo> find(const WindowList& list, QWindow& window) {
    for (const auto& w : list.windows())
        if (w.id == window.winId()) return w;
    return std::nullopt;
}

// Only this process's windows: tests of other processes may run in the same session meanwhile.
std::set<quint32> fullscreenDisplays(const WindowList& list, qint64 ownPid) {
    std::vector<WindowDescription> descriptions;
    for (const auto& w : list.windows())
        if (w.pid == QCoreApplication::applicationPid())
            if (auto d = fullscreen::describe(w)) descriptions.push_back(*d);
    X11ScreenList screens;
    return fullscreen::detect(descriptions, fullscreen::displayBounds(screens.screens()), ownPid);
}

}  // namespace

TEST(WindowsX11, AFullScreenWindowIsListedAndDetected) {
    X11WindowList list;
    ASSERT_TRUE(list.isAvailable());
    const quint32 screen = displayNumber(u"screen");

    QRasterWindow window;
    window.setTitle("Apresentação");
    window.resize(400, 300);
    window.showFullScreen();  // asks the window manager through _NET_WM_STATE_FULLSCREEN
    ASSERT_TRUE(test::waitFor([&] {
        auto w = find(list, window);
        return w && w->isViewable && w->isFullscreen && w->bounds == QRect(0, 0, 1920, 1080);
    }));
    const WindowInfo info = *find(list, window);
    EXPECT_EQ(info.pid, QCoreApplication::applicationPid());
    EXPECT_EQ(info.title, "Apresentação");
    EXPECT_FALSE(info.wmClass.isEmpty());
    EXPECT_EQ(info.type, WindowInfo::Type::normal);

    // Our own full-screen window never counts; another application's does.
    EXPECT_EQ(fullscreenDisplays(list, QCoreApplication::applicationPid()), std::set<quint32>{});
    EXPECT_EQ(fullscreenDisplays(list, -1), std::set<quint32>{screen});

    window.showNormal();
    ASSERT_TRUE(test::waitFor([&] {
        auto w = find(list, window);
        return w && !w->isFullscreen && w->bounds.width() < 1920;
    }));
    EXPECT_EQ(fullscreenDisplays(list, -1), std::set<quint32>{});

    // On a loaded machine the iconify request right after leaving full screen was seen to go
    // unanswered; it is repeated, as the window manager's own client message, until it is taken.
    window.showMinimized();
    int asked = 0;
    ASSERT_TRUE(test::waitFor(
        [&] {
            auto w = find(list, window);
            if (w && !w->isViewable) return true;
            if (++asked % 50 == 0) test::run("xdotool", {"windowminimize", QString::number(window.winId())});
            return false;
        },
        15000));
}

TEST(WindowsX11, TopmostFirstAndActivationsAndDesktopSwitchesAreAnnounced) {
    X11WindowList list;
    QSignalSpy activated(&list, &WindowList::activeWindowChanged);
    QSignalSpy desktop(&list, &WindowList::desktopChanged);

    QRasterWindow lower, upper;
    lower.setGeometry(100, 100, 300, 200);
    upper.setGeometry(200, 150, 300, 200);
    lower.show();
    ASSERT_TRUE(test::waitFor([&] { return list.activeWindow() == lower.winId(); }));
    upper.show();
    ASSERT_TRUE(test::waitFor([&] { return list.activeWindow() == upper.winId(); }));
    EXPECT_TRUE(test::waitFor([&] { return activated.count() >= 1; }));

    std::vector<quint32> order;
    for (const auto& w : list.windows())
        if (w.id == lower.winId() || w.id == upper.winId()) order.push_back(w.id);
    EXPECT_EQ(order, (std::vector<quint32>{quint32(upper.winId()), quint32(lower.winId())}));

    ASSERT_EQ(test::run("xdotool", {"set_desktop", "1"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return desktop.count() >= 1; }));
    // On another desktop our windows are not on screen.
    EXPECT_TRUE(test::waitFor([&] { return find(list, lower) && !find(list, lower)->isViewable; }));
    ASSERT_EQ(test::run("xdotool", {"set_desktop", "0"}), 0);
    EXPECT_TRUE(test::waitFor([&] { return desktop.count() >= 2; }));
}

TEST(WindowsX11, TheActiveWindowGoingFullScreenInPlaceIsAnnounced) {
    X11WindowList list;
    QSignalSpy states(&list, &WindowList::windowStateChanged);
    QRasterWindow window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return list.activeWindow() == window.winId(); }));
    // Whatever the manager set while mapping it has arrived by now.
    test::waitFor([] { return false; }, 300);
    states.clear();

    window.showFullScreen();
    EXPECT_TRUE(test::waitFor([&] {
        auto w = find(list, window);
        return states.count() >= 1 && w && w->isFullscreen;
    }));
    states.clear();
    window.showNormal();
    EXPECT_TRUE(test::waitFor([&] { return states.count() >= 1; }));
}

TEST(WindowsX11, AnIconifyRequestMinimisesTheWindow) {
    X11WindowList list;
    QRasterWindow kept, hidden;
    kept.setGeometry(100, 100, 300, 200);
    hidden.setGeometry(200, 150, 300, 200);
    kept.show();
    hidden.show();
    ASSERT_TRUE(test::waitFor([&] { return find(list, kept) && find(list, hidden); }));
    EXPECT_FALSE(find(list, hidden)->isHidden);
    ASSERT_TRUE(list.requestIconify(quint32(hidden.winId())));
    EXPECT_TRUE(test::waitFor([&] { return find(list, hidden) && find(list, hidden)->isHidden; }));
    EXPECT_FALSE(find(list, kept)->isHidden);
    EXPECT_FALSE(list.requestIconify(0));
}

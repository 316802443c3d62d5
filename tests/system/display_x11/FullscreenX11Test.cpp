// The full-screen check over the real window list: the notch's own windows taking the focus or
// changing state set off no reading, another application going full screen still does.

#include "core/support/Clock.h"
#include "platform/FullscreenDetection.h"
#include "platform/linux/X11ScreenList.h"
#include "platform/linux/XcbConnection.h"
#include "platform/linux/X11WindowList.h"
#include "support/X11Client.h"
#include "system/display/FullscreenDetector.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace velto;

namespace {

// The real window list, counting how often the whole list is read.
class CountingWindowList final : public WindowList {
public:
    CountingWindowList() {
        connect(&m_list, &WindowList::activeWindowChanged, this, &WindowList::activeWindowChanged);
        connect(&m_list, &WindowList::windowStateChanged, this, &WindowList::windowStateChanged);
        connect(&m_list, &WindowList::desktopChanged, this, &WindowList::desktopChanged);
    }
    bool isAvailable() const override { return m_list.isAvailable(); }
    std::vector<WindowInfo> windows() const override {
        ++reads;
        return m_list.windows();
    }
    std::optional<quint32> activeWindow() const override { return m_list.activeWindow(); }
    std::optional<WindowInfo> window(quint32 id) const override { return m_list.window(id); }
    bool requestActivation(quint32 id) override { return m_list.requestActivation(id); }
    bool requestIconify(quint32 id) override { return m_list.requestIconify(id); }
    bool requestClose(quint32 id) override { return m_list.requestClose(id); }
    mutable int reads = 0;

private:
    X11WindowList m_list;
};

// A window of another application: managed by the window manager, owned by another process.
xcb_window_t anotherApplicationsWindow(const test::XClient& x, uint32_t pid) {
    const xcb_window_t id = xcb_generate_id(x.c);
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, id, x.root(), 300, 300, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, id, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(x.c, id);
    x.sync();
    return id;
}

// Asks the window manager for full screen, as an application's toolkit does.
void requestFullScreen(const test::XClient& x, xcb_window_t window) {
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = x.atom("_NET_WM_STATE");
    e.data.data32[0] = 1;  // add
    e.data.data32[1] = x.atom("_NET_WM_STATE_FULLSCREEN");
    e.data.data32[3] = 1;  // from an application
    xcb_send_event(x.c, 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    x.sync();
}

// Whether the window list hears of the window's state: it listens on the shared connection once
// the manager has listed the window, which on a busy machine can come after the window is active.
// The reply can pull the manager's list change into xcb's queue, where the socket notifier never
// sees it: the connection's flush hands such events out, as every waiting user of it must.
bool stateIsWatched(xcb_window_t window) {
    const std::shared_ptr<XcbConnection> x = XcbConnection::shared();
    xcb_connection_t* c = x->get();
    auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool watched = reply && (reply->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE);
    std::free(reply);
    x->flush();
    return watched;
}

}  // namespace

TEST(FullscreenX11, OurOwnWindowsSetOffNoReadingAndAnotherApplicationGoingFullScreenIsSeen) {
    CountingWindowList windows;
    ASSERT_TRUE(windows.isAvailable());
    X11ScreenList screens;
    ManualClock clock;
    const qint64 ownPid = QCoreApplication::applicationPid();
    FullscreenDetector detector(windows, screens, clock, ownPid);
    std::vector<std::set<quint32>> reports;
    detector.onChange = [&](const std::set<quint32>& s) { reports.push_back(s); };
    detector.start();
    QSignalSpy activations(&windows, &WindowList::activeWindowChanged);
    QSignalSpy states(&windows, &WindowList::windowStateChanged);

    // Our window appears, takes the focus, is maximised and restored: the window manager
    // announces each, and nothing is read for them.
    QWidget own;
    own.setGeometry(100, 100, 300, 200);
    own.show();
    ASSERT_TRUE(test::waitFor([&] { return windows.activeWindow() == own.winId(); }));
    ASSERT_TRUE(test::waitFor([&] { return stateIsWatched(xcb_window_t(own.winId())); }));
    own.showMaximized();
    ASSERT_TRUE(test::waitFor([&] { return own.isMaximized() && states.count() >= 1; }));
    own.showNormal();
    ASSERT_TRUE(test::waitFor([&] { return !own.isMaximized(); }));
    test::waitFor([] { return false; }, 300);  // whatever else the manager sets has arrived
    EXPECT_GE(activations.count(), 1);
    const int reads = windows.reads;
    clock.advance(3);
    EXPECT_EQ(windows.reads, reads);
    EXPECT_TRUE(reports.empty());

    // Another application's window going full screen in place is read for and reported.
    test::XClient other;
    const xcb_window_t video = anotherApplicationsWindow(other, static_cast<uint32_t>(ownPid + 1));
    // Listed by the manager, so that its state is watched.
    ASSERT_TRUE(test::waitFor([&] {
        for (const WindowInfo& w : windows.windows())
            if (w.id == video && w.isViewable) return true;
        return false;
    }));
    ASSERT_TRUE(test::waitFor([&] { return stateIsWatched(video); }));
    test::waitFor([] { return false; }, 300);
    states.clear();
    requestFullScreen(other, video);
    ASSERT_TRUE(test::waitFor([&] {
        for (const QList<QVariant>& s : states)
            if (s.at(0).toUInt() == video) return true;
        return false;
    }));
    EXPECT_TRUE(windows.window(video)->isFullscreen);
    // The manager sets the state first and resizes the window after it; a busy machine can hold
    // the resize back past the first reading, so the test clock runs once the list has both.
    ASSERT_TRUE(test::waitFor([&] {
        std::vector<WindowDescription> described;
        for (const WindowInfo& w : windows.windows())
            if (auto d = fullscreen::describe(w)) described.push_back(*d);
        return !fullscreen::detect(described, fullscreen::displayBounds(screens.screens()), ownPid).empty();
    }));
    const int before = windows.reads;
    clock.advance(0.05);
    EXPECT_GT(windows.reads, before);
    clock.advance(0.35);
    EXPECT_EQ(reports, (std::vector<std::set<quint32>>{{displayNumber(u"screen")}}));
}

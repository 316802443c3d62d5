#include "platform/linux/X11DragMonitor.h"
#include "support/X11Client.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Another application acting as a drag source.
struct DragSource {
    test::XClient x;
    xcb_window_t window = x.window();
    xcb_atom_t selection = x.atom("XdndSelection");

    void listTypes(const QStringList& types) {
        std::vector<xcb_atom_t> atoms;
        for (const QString& t : types) atoms.push_back(x.atom(t.toUtf8().constData()));
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, window, x.atom("XdndTypeList"), XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.data());
    }
    void takeSelection() {
        xcb_set_selection_owner(x.c, window, selection, XCB_CURRENT_TIME);
        x.sync();
    }
    // Answers TARGETS requests for the selection with `targets`.
    void serve(const QStringList& targets) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) {
            if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                auto* request = reinterpret_cast<xcb_selection_request_event_t*>(e);
                std::vector<xcb_atom_t> atoms{x.atom("TARGETS")};
                for (const QString& t : targets) atoms.push_back(x.atom(t.toUtf8().constData()));
                xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM,
                                    32, uint32_t(atoms.size()), atoms.data());
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = request->property;
                xcb_send_event(x.c, 0, request->requestor, 0, reinterpret_cast<const char*>(&notify));
                xcb_flush(x.c);
            }
            std::free(e);
        }
    }
};

}  // namespace

TEST(DragX11, ASourceThatListsItsTypesIsSeen) {
    X11DragMonitor monitor;
    ASSERT_TRUE(monitor.isAvailable());
    QSignalSpy changed(&monitor, &DragMonitor::changed);
    const quint64 before = monitor.changeCount();

    DragSource source;
    const QStringList types = {"text/uri-list", "text/plain;charset=utf-8", "image/png",
                               "application/x-kde-suggestedfilename"};
    source.listTypes(types);
    source.takeSelection();
    ASSERT_TRUE(test::waitFor([&] { return changed.count() == 1; }));
    EXPECT_EQ(monitor.changeCount(), before + 1);
    EXPECT_EQ(monitor.offeredTypes(), types);
    EXPECT_TRUE(offersContent(monitor.offeredTypes()));

    // Taking it again for a new drag moves the counter again.
    source.takeSelection();
    ASSERT_TRUE(test::waitFor([&] { return changed.count() == 2; }));
    EXPECT_EQ(monitor.changeCount(), before + 2);
}

TEST(DragX11, ASourceWithFewTypesIsAskedForItsTargetsAndAGoneSourceOffersNothing) {
    X11DragMonitor monitor;
    QSignalSpy typesChanged(&monitor, &DragMonitor::offeredTypesChanged);
    auto source = std::make_unique<DragSource>();
    source->takeSelection();  // no XdndTypeList: three types or fewer travel in the drag's messages
    ASSERT_TRUE(test::waitFor([&] {
        source->serve({"image/png"});
        return typesChanged.count() == 1;
    }));
    EXPECT_EQ(monitor.offeredTypes(), QStringList{"image/png"});
    EXPECT_FALSE(offersContent(monitor.offeredTypes()));

    source.reset();  // the source's client goes away
    ASSERT_TRUE(test::waitFor([&] { return monitor.offeredTypes().isEmpty(); }));
}

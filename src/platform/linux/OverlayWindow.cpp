#include "platform/OverlayWindow.h"

#include "platform/linux/QtX11.h"
#include "platform/linux/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace velto::overlay {

namespace {
constexpr uint32_t netWmStateAdd = 1;
constexpr uint32_t sourceApplication = 1;
}  // namespace

Qt::WindowFlags windowFlags() {
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
           Qt::NoDropShadowWindowHint;
}

void prepare(QWindow* window) { window->setFlags(windowFlags()); }

bool applyWindowManagerHints(QWindow* window) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!c || !w) return false;
    const xcb_atom_t state = qtx11::atom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {qtx11::atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 qtx11::atom(c, "_NET_WM_STATE_SKIP_PAGER"), qtx11::atom(c, "_NET_WM_STATE_ABOVE")};
    if (window->isVisible()) {
        // A managed window's state belongs to the window manager: ask it.
        qtx11::sendToWindowManager(c, w, state, netWmStateAdd, wanted[0], wanted[1], sourceApplication);
        qtx11::sendToWindowManager(c, w, state, netWmStateAdd, wanted[2], 0, sourceApplication);
    } else {
        // Before mapping the client writes the property itself; Qt merges its own states in.
        QList<xcb_atom_t> atoms = qtx11::atomList(c, w, state);
        for (xcb_atom_t a : wanted)
            if (!atoms.contains(a)) atoms << a;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                            atoms.constData());
    }
    xcb_flush(c);
    return true;
}

namespace {
// Sets one of the window's shapes to `region` (points) in its native pixels.
bool setShape(QWindow* window, xcb_shape_kind_t kind, const QRegion& region) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!c || !w || !xcb_get_extension_data(c, &xcb_shape_id)->present) return false;
    const qreal ratio = window->devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region) {
        const QRect n(QPoint(qFloor(r.x() * ratio), qFloor(r.y() * ratio)),
                      QPoint(qCeil((r.x() + r.width()) * ratio) - 1, qCeil((r.y() + r.height()) * ratio) - 1));
        rects.push_back({int16_t(n.x()), int16_t(n.y()), uint16_t(n.width()), uint16_t(n.height())});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, uint32_t(rects.size()),
                         rects.data());
    xcb_flush(c);
    return true;
}
}  // namespace

bool setInputRegion(QWindow* window, const QRegion& region) { return setShape(window, XCB_SHAPE_SK_INPUT, region); }

bool setVisibleRegion(QWindow* window, const QRegion& region) { return setShape(window, XCB_SHAPE_SK_BOUNDING, region); }

bool ignorePointerMoves(QWindow* window) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!c || !w) return false;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attributes) return false;
    const uint32_t moves = XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                           XCB_EVENT_MASK_LEAVE_WINDOW;
    const uint32_t core = attributes->your_event_mask & ~moves;
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &core);
    if (xcb_get_extension_data(c, &xcb_input_id)->present) {
        // Qt asks for XInput 2 moves, which come before the core ones, for the master devices and
        // also for every device (its touch, tablet and gesture handling): each of its selections
        // is kept without the moves, entries and exits.
        XcbReply<xcb_input_xi_get_selected_events_reply_t> selected(
            xcb_input_xi_get_selected_events_reply(c, xcb_input_xi_get_selected_events(c, w), nullptr));
        if (!selected) return false;
        constexpr uint32_t xiMoves = XCB_INPUT_XI_EVENT_MASK_MOTION | XCB_INPUT_XI_EVENT_MASK_ENTER |
                                     XCB_INPUT_XI_EVENT_MASK_LEAVE;
        std::vector<uint32_t> masks;  // each a head (device, length) and its words
        uint16_t count = 0;
        for (auto it = xcb_input_xi_get_selected_events_masks_iterator(selected.get()); it.rem;
             xcb_input_event_mask_next(&it)) {
            const uint32_t* words = xcb_input_event_mask_mask(it.data);
            const uint16_t length = it.data->mask_len;
            if (length == 0) continue;
            const uint16_t head[2] = {it.data->deviceid, length};
            masks.push_back(0);
            std::memcpy(&masks.back(), head, sizeof head);
            masks.push_back(words[0] & ~xiMoves);
            masks.insert(masks.end(), words + 1, words + length);
            ++count;
        }
        if (count == 0) {
            // Nothing of Qt's yet: the buttons still come through XInput 2, as Qt expects them.
            const uint16_t head[2] = {XCB_INPUT_DEVICE_ALL_MASTER, 1};
            masks.push_back(0);
            std::memcpy(&masks.back(), head, sizeof head);
            masks.push_back(XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE);
            ++count;
        }
        xcb_input_xi_select_events(c, w, count, reinterpret_cast<const xcb_input_event_mask_t*>(masks.data()));
    }
    xcb_flush(c);
    return true;
}

namespace {
// The server's notices of quiet moves not yet seen, per window, oldest first.
QHash<xcb_window_t, std::deque<QPoint>>& quietMoves() {
    static QHash<xcb_window_t, std::deque<QPoint>> moves;
    return moves;
}

// Takes the server's notice of a quiet move off Qt's connection before Qt handles it.
class QuietMoveFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || quietMoves().isEmpty()) return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // A notice sent by another client (the 0x80 bit) is not the server's.
        if (event->response_type != XCB_CONFIGURE_NOTIFY) return false;
        auto* notice = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (notice->event != notice->window) return false;
        const auto found = quietMoves().find(notice->window);
        if (found == quietMoves().end()) return false;
        std::deque<QPoint>& pending = *found;
        const auto at = std::find(pending.begin(), pending.end(), QPoint(notice->x, notice->y));
        if (at == pending.end()) return false;
        pending.erase(pending.begin(), at + 1);
        if (pending.empty()) quietMoves().erase(found);
        return true;
    }
};

bool configure(QWindow* window, QPoint topLeft, bool quietly) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!c || !w || window->parent() || window->devicePixelRatio() != 1) return false;
    if (quietly) {
        static QuietMoveFilter* filter = [] {
            auto* f = new QuietMoveFilter;
            QCoreApplication::instance()->installNativeEventFilter(f);
            return f;
        }();
        (void)filter;
        std::deque<QPoint>& pending = quietMoves()[w];
        pending.push_back(topLeft);
        // Notices lost somehow must not pile up.
        if (pending.size() > 64) pending.pop_front();
    } else {
        quietMoves().remove(w);
    }
    const uint32_t place[] = {uint32_t(int32_t(topLeft.x())), uint32_t(int32_t(topLeft.y()))};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(c);
    return true;
}
}  // namespace

bool moveWindow(QWindow* window, QPoint topLeft) { return configure(window, topLeft, false); }

bool moveWindowQuietly(QWindow* window, QPoint topLeft) { return configure(window, topLeft, true); }

bool muteStructureNotices(QWindow* window, bool muted) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!c || !w) return false;
    // Qt's own selection on the window, read once per native window: the mask is per client, so
    // Qt's is changed on Qt's connection.
    static QHash<xcb_window_t, uint32_t> selected;
    auto known = selected.constFind(w);
    if (known == selected.constEnd()) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (!attributes) return false;
        known = selected.insert(w, attributes->your_event_mask);
    }
    const uint32_t mask = muted ? *known & ~uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY) : *known;
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    return true;
}

bool moveMutedWindow(QWindow* window, QPoint topLeft) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!c || !w || window->parent() || window->devicePixelRatio() != 1) return false;
    const uint32_t place[] = {uint32_t(int32_t(topLeft.x())), uint32_t(int32_t(topLeft.y()))};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(c);
    return true;
}

bool clearInputRegion(QWindow* window) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!c || !w || !xcb_get_extension_data(c, &xcb_shape_id)->present) return false;
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, w, 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(c);
    return true;
}

std::optional<bool> isOnCurrentDesktop(QWindow* window) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t w = qtx11::nativeWindow(window);
    if (!c || !w) return std::nullopt;
    auto cardinal = [c](xcb_window_t on, xcb_atom_t property) -> std::optional<uint32_t> {
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, on, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
        return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    };
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attributes) return std::nullopt;
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    const auto current = cardinal(qtx11::root(c), qtx11::atom(c, "_NET_CURRENT_DESKTOP"));
    const auto desktop = cardinal(w, qtx11::atom(c, "_NET_WM_DESKTOP"));
    if (!current || !desktop) return std::nullopt;
    return *desktop == 0xFFFFFFFF || *desktop == *current;
}

bool hasCompositor() {
    xcb_connection_t* c = qtx11::connection();
    if (!c) return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    int number = 0;
    for (; it.rem; xcb_screen_next(&it), ++number)
        if (it.data->root == qtx11::root(c)) break;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(number);
    const xcb_atom_t selection = qtx11::atom(c, name.constData());
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace velto::overlay

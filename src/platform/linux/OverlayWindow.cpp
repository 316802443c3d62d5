#include "platform/OverlayWindow.h"

#include "platform/linux/QtX11.h"
#include "platform/linux/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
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

namespace {
class X11PixelLayer final : public PixelLayer {
public:
    X11PixelLayer(xcb_connection_t* c, uint8_t depth, QSize size)
        : m_c(c), m_depth(depth), m_size(size), m_window(xcb_generate_id(c)), m_pixmap(xcb_generate_id(c)),
          m_gc(xcb_generate_id(c)) {
        // A request's length is counted in words, its header included.
        m_maxBytes = std::min<std::size_t>(xcb_get_maximum_request_length(c) * 4u, 1u << 22) - 64;
    }
    ~X11PixelLayer() override {
        // Gone already when the window it lay in was destroyed: that error is nobody's business.
        xcb_discard_reply(m_c, xcb_destroy_window_checked(m_c, m_window).sequence);
        xcb_free_gc(m_c, m_gc);
        xcb_free_pixmap(m_c, m_pixmap);
        xcb_flush(m_c);
    }

    void make(xcb_window_t parent, xcb_visualid_t visual, xcb_colormap_t colormap, QPoint at, const QRegion& shape) {
        xcb_create_pixmap(m_c, m_depth, m_pixmap, parent, uint16_t(m_size.width()), uint16_t(m_size.height()));
        const uint32_t noExposures = 0;
        xcb_create_gc(m_c, m_gc, m_pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        // The pixmap is the window's background: the server shows it again wherever the window is
        // uncovered, with no request of ours.
        const uint32_t values[] = {m_pixmap, 0, 0, colormap};
        xcb_create_window(m_c, m_depth, m_window, parent, int16_t(at.x()), int16_t(at.y()), uint16_t(m_size.width()),
                          uint16_t(m_size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
        std::vector<xcb_rectangle_t> rects;
        rects.reserve(std::size_t(shape.rectCount()));
        for (const QRect& r : shape)
            rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
        xcb_shape_rectangles(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0,
                             uint32_t(rects.size()), rects.data());
        // No input: the pointer goes on reaching the window below as if the layer were not there.
        xcb_shape_rectangles(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0, 0,
                             nullptr);
    }

    void put(const QImage& image, QPoint at) override {
        const QRect r = QRect(at, image.size()) & QRect(QPoint(), m_size);
        if (r.isEmpty() || image.depth() != 32) return;
        const std::size_t rowBytes = std::size_t(r.width()) * 4;
        const bool tight = std::size_t(image.bytesPerLine()) == rowBytes;
        const int rows = std::max<int>(1, int(m_maxBytes / rowBytes));
        for (int y = r.top(); y <= r.bottom(); y += rows) {
            const int n = std::min(rows, r.bottom() + 1 - y);
            auto row = [&](int k) { return image.constScanLine(y + k - at.y()) + std::size_t(r.left() - at.x()) * 4; };
            const uchar* data = row(0);
            if (!tight) {
                m_scratch.resize(rowBytes * std::size_t(n));
                for (int k = 0; k < n; ++k) std::memcpy(m_scratch.data() + rowBytes * std::size_t(k), row(k), rowBytes);
                data = m_scratch.data();
            }
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, m_gc, uint16_t(r.width()), uint16_t(n),
                          int16_t(r.left()), int16_t(y), 0, m_depth, uint32_t(rowBytes * std::size_t(n)), data);
        }
        xcb_clear_area(m_c, 0, m_window, int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()));
    }

    void show() override {
        xcb_map_window(m_c, m_window);
        xcb_flush(m_c);
    }

    void flush() override { xcb_flush(m_c); }

private:
    xcb_connection_t* m_c;
    uint8_t m_depth;
    QSize m_size;
    xcb_window_t m_window;
    xcb_pixmap_t m_pixmap;
    xcb_gcontext_t m_gc;
    std::size_t m_maxBytes;
    std::vector<uchar> m_scratch;
};
}  // namespace

std::unique_ptr<PixelLayer> PixelLayer::create(QWindow* window, const QRect& geometry, const QRegion& shape) {
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t parent = qtx11::nativeWindow(window);
    if (!c || !parent || window->devicePixelRatio() != 1 || geometry.isEmpty()) return nullptr;
    if (!xcb_get_extension_data(c, &xcb_shape_id)->present) return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != order) return nullptr;
    const auto attributesAsked = xcb_get_window_attributes(c, parent);
    const auto geometryAsked = xcb_get_geometry(c, parent);
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, attributesAsked, nullptr));
    XcbReply<xcb_get_geometry_reply_t> drawable(xcb_get_geometry_reply(c, geometryAsked, nullptr));
    if (!attributes || !drawable) return nullptr;
    const uint8_t depth = drawable->depth;
    if (depth != 24 && depth != 32) return nullptr;
    // Premultiplied ARGB32 words are the server's pixels only at 32 bits a pixel.
    bool words = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth) words = it.data->bits_per_pixel == 32;
    if (!words) return nullptr;
    auto layer = std::make_unique<X11PixelLayer>(c, depth, geometry.size());
    layer->make(parent, attributes->visual, attributes->colormap, geometry.topLeft(), shape);
    return layer;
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

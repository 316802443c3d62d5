#include "platform/linux/X11PointerMonitor.h"

#include "platform/ScreenCoordinates.h"
#include "platform/linux/XcbConnection.h"

#include <QCursor>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <xcb/xinput.h>

namespace velto {

namespace {
// With the raw events, the pointer's moves over the root and over windows whose clients take no
// moves (our overlays): those carry the place, which a raw move does not.
constexpr uint32_t rawEvents = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE | XCB_INPUT_XI_EVENT_MASK_MOTION;

double fixed1616(xcb_input_fp1616_t v) { return v / 65536.0; }
}  // namespace

X11PointerMonitor::X11PointerMonitor(QObject* parent) : PointerMonitor(parent), m_x(XcbConnection::shared()) {
    if (!m_x) return;
    const std::optional<uint8_t> opcode = m_x->xi2Opcode();
    m_opcode = opcode.value_or(0);
    m_available = opcode.has_value();
}

X11PointerMonitor::~X11PointerMonitor() { stop(); }

bool X11PointerMonitor::isAvailable() const { return m_available; }

bool X11PointerMonitor::start() {
    if (!m_available) return false;
    if (m_token) return true;
    m_token = m_x->subscribe([this](const xcb_generic_event_t* e) { handle(e); });
    m_x->selectXiRootEvents(this, rawEvents);
    bool held = false;
    ownWindowUnderPointer(&held);
    m_leftHeld = held;
    return true;
}

void X11PointerMonitor::stop() {
    if (!m_token) return;
    m_x->unsubscribe(m_token);
    m_token = 0;
    m_motionPending = false;
    m_x->selectXiRootEvents(this, 0);
}

std::optional<QPointF> X11PointerMonitor::pointerLocation() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    return screencoords::toGlobal(QPointF(QCursor::pos()), primary->geometry());
}

Qt::MouseButtons X11PointerMonitor::heldButtons() const {
    if (!m_x) return Qt::NoButton;
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_x->get(), xcb_query_pointer(m_x->get(), m_x->root()), nullptr));
    m_x->flush();
    if (!reply) return Qt::NoButton;
    Qt::MouseButtons held;
    if (reply->mask & XCB_BUTTON_MASK_1) held |= Qt::LeftButton;
    if (reply->mask & XCB_BUTTON_MASK_2) held |= Qt::MiddleButton;
    if (reply->mask & XCB_BUTTON_MASK_3) held |= Qt::RightButton;
    return held;
}

// Walks down from the root along the windows holding the pointer; the server already honours
// input shapes there, so a press that passed through one of our windows does not name it.
QWindow* X11PointerMonitor::ownWindowUnderPointer(bool* leftHeld) const {
    QHash<xcb_window_t, QWindow*> own;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && w->isVisible()) own.insert(static_cast<xcb_window_t>(w->winId()), w);
    xcb_window_t window = m_x->root();
    bool first = true;
    for (int depth = 0; depth < 8 && window != XCB_WINDOW_NONE; ++depth) {
        XcbReply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(m_x->get(), xcb_query_pointer(m_x->get(), window), nullptr));
        if (!reply) return nullptr;
        if (first && leftHeld) *leftHeld = reply->mask & XCB_BUTTON_MASK_1;
        first = false;
        if (auto found = own.constFind(reply->child); found != own.constEnd()) return *found;
        window = reply->child;
    }
    return nullptr;
}

void X11PointerMonitor::handle(const void* raw) {
    auto* event = static_cast<const xcb_ge_generic_event_t*>(raw);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC || event->extension != m_opcode) return;
    switch (event->event_type) {
    case XCB_INPUT_RAW_MOTION:
        // A move the server made before it answered the question on its way is in that answer.
        if (m_asking && int32_t(event->full_sequence - m_askedAt) < 0) return;
        m_motionPending = true;
        // The move that reaches the root comes right behind its raw event, in the same read, with
        // the place: only a raw move without one (over another client's window, during its grab)
        // is asked about, once the events read with it have been handled.
        if (!m_flushQueued) {
            m_flushQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_flushQueued = false;
                flushMotion();
            }, Qt::QueuedConnection);
        }
        return;
    case XCB_INPUT_MOTION: {
        const QScreen* primary = QGuiApplication::primaryScreen();
        // Qt's points are not pixels then: the raw move asks Qt.
        if (!primary || primary->devicePixelRatio() != 1) return;
        auto* motion = reinterpret_cast<const xcb_input_motion_event_t*>(raw);
        // The raw move before it needs no question; one already on its way answers later, and a
        // place it repeats is no move.
        m_motionPending = false;
        moved(screencoords::toGlobal(QPointF(fixed1616(motion->root_x), fixed1616(motion->root_y)), primary->geometry()));
        return;
    }
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
        auto* button = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(raw);
        Qt::MouseButton which = Qt::NoButton;
        switch (button->detail) {
        case 1: which = Qt::LeftButton; break;
        case 2: which = Qt::MiddleButton; break;
        case 3: which = Qt::RightButton; break;
        case 8: which = Qt::BackButton; break;
        case 9: which = Qt::ForwardButton; break;
        default: return;  // wheel steps and other buttons are not clicks
        }
        // The moves before the press or release are handed out before it, as they happened: a
        // move with the left button held is a drag.
        while (m_asking || (m_motionPending && m_token)) {
            if (m_asking) m_x->takeRepliesNow();
            else flushMotion();
        }
        const bool press = event->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
        PointerEvent out;
        out.kind = press ? PointerEvent::Kind::pressed : PointerEvent::Kind::released;
        out.button = which;
        bool held = false;
        QWindow* window = ownWindowUnderPointer(&held);
        if (press) out.window = window;
        // The server's button state may lag the raw event by one step; the raw event decides.
        if (which == Qt::LeftButton) held = press;
        m_leftHeld = held;
        out.leftButtonHeld = held;
        out.location = pointerLocation().value_or(QPointF());
        Q_EMIT pointerEvent(out);
        return;
    }
    default:
        return;
    }
}

void X11PointerMonitor::flushMotion() {
    if (!m_motionPending) return;
    if (!m_token) {
        m_motionPending = false;
        return;
    }
    // One question at a time: moves meanwhile are asked about once it is answered.
    if (m_asking) return;
    m_motionPending = false;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    if (primary->devicePixelRatio() != 1) {
        moved(pointerLocation());  // Qt's points are not pixels then
        return;
    }
    // The place is asked without waiting for the answer: the main thread goes on meanwhile, and
    // the answer is read with the events that come in with it.
    m_asking = true;
    const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(m_x->get(), m_x->root());
    m_askedAt = cookie.sequence;
    QPointer<X11PointerMonitor> self(this);
    m_x->whenReplied(cookie.sequence, [self](const void* raw) {
        if (!self) return;
        self->m_asking = false;
        if (!self->m_token) return;
        auto* reply = static_cast<const xcb_query_pointer_reply_t*>(raw);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (reply && screen)
            self->moved(screencoords::toGlobal(QPointF(reply->root_x, reply->root_y), screen->geometry()));
        self->flushMotion();
    });
}

void X11PointerMonitor::moved(std::optional<QPointF> location) {
    // Wheel and pressure changes also come as raw motion; only a new position is a move.
    if (!location || location == m_lastMoved) return;
    m_lastMoved = location;
    PointerEvent out;
    out.kind = PointerEvent::Kind::moved;
    out.location = *location;
    out.leftButtonHeld = m_leftHeld;
    Q_EMIT pointerEvent(out);
}

}  // namespace velto

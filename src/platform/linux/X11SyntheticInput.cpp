#include "platform/linux/X11SyntheticInput.h"

#include "platform/linux/XcbConnection.h"

#include <xcb/xtest.h>

namespace velto {

X11SyntheticInput::X11SyntheticInput() : m_x(XcbConnection::shared()) {
    m_available = m_x && m_x->extension(&xcb_test_id) != nullptr;
}

X11SyntheticInput::~X11SyntheticInput() = default;

void X11SyntheticInput::fake(uint8_t type, uint8_t detail, QPoint at) {
    if (!m_available) return;
    xcb_test_fake_input(m_x->get(), type, detail, XCB_CURRENT_TIME, m_x->root(), int16_t(at.x()), int16_t(at.y()), 0);
    // Sent at once: the pauses between events are part of what the receiver sees.
    m_x->flush();
}

void X11SyntheticInput::key(quint32 keycode, bool down) {
    if (keycode < 8 || keycode > 255) return;
    fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, uint8_t(keycode));
}

void X11SyntheticInput::movePointer(QPoint to) { fake(XCB_MOTION_NOTIFY, 0, to); }

void X11SyntheticInput::button(int button, bool down) {
    if (button < 1 || button > 255) return;
    fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(button));
}

void X11SyntheticInput::warpPointer(QPoint to) {
    if (!m_x) return;
    xcb_warp_pointer(m_x->get(), XCB_WINDOW_NONE, m_x->root(), 0, 0, 0, 0, int16_t(to.x()), int16_t(to.y()));
    m_x->flush();
}

std::optional<QPoint> X11SyntheticInput::pointer() const {
    if (!m_x) return std::nullopt;
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_x->get(), xcb_query_pointer(m_x->get(), m_x->root()), nullptr));
    if (!reply) return std::nullopt;
    return QPoint(reply->root_x, reply->root_y);
}

}  // namespace velto

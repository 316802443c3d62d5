#include "platform/linux/X11MediaKeyTap.h"

#include "platform/linux/XcbConnection.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <vector>

namespace velto {

namespace {
constexpr xcb_keysym_t raiseVolume = 0x1008FF13;  // XF86AudioRaiseVolume
constexpr xcb_keysym_t lowerVolume = 0x1008FF11;  // XF86AudioLowerVolume
constexpr xcb_keysym_t muteVolume = 0x1008FF12;   // XF86AudioMute
}  // namespace

X11MediaKeyTap::X11MediaKeyTap(QObject* parent) : MediaKeyTap(parent), m_x(XcbConnection::shared()) {
    if (!m_x) return;
    m_symbols = xcb_key_symbols_alloc(m_x->get());
    if (!m_symbols) return;
    if (const std::optional<uint8_t> opcode = m_x->xi2Opcode()) m_xiOpcode = *opcode;
    readKeycodes();
    m_token = m_x->subscribe([this](const xcb_generic_event_t* e) { handle(e); });
}

X11MediaKeyTap::~X11MediaKeyTap() {
    if (!m_symbols) return;
    stop();
    if (m_observing) m_x->selectXiRootEvents(this, 0);
    m_x->unsubscribe(m_token);
    xcb_key_symbols_free(m_symbols);
}

void X11MediaKeyTap::readKeycodes() {
    m_codes.clear();
    const std::pair<xcb_keysym_t, MediaKey> keys[] = {
        {raiseVolume, MediaKey::volumeUp}, {lowerVolume, MediaKey::volumeDown}, {muteVolume, MediaKey::mute}};
    for (const auto& [sym, key] : keys) {
        std::unique_ptr<xcb_keycode_t, XcbFree<xcb_keycode_t>> codes(xcb_key_symbols_get_keycode(m_symbols, sym));
        if (!codes) continue;
        for (const xcb_keycode_t* c = codes.get(); *c != XCB_NO_SYMBOL; ++c) m_codes.emplace(*c, key);
    }
}

std::optional<MediaKey> X11MediaKeyTap::keyOf(uint32_t keycode) const {
    const auto found = m_codes.find(uint8_t(keycode));
    if (keycode > 255 || found == m_codes.end()) return std::nullopt;
    return found->second;
}

bool X11MediaKeyTap::grabAll() {
    if (m_codes.empty()) return false;
    xcb_connection_t* c = m_x->get();
    std::vector<xcb_void_cookie_t> cookies;
    for (const auto& [code, key] : m_codes)
        cookies.push_back(xcb_grab_key_checked(c, 0, m_x->root(), XCB_MOD_MASK_ANY, code, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (auto& cookie : cookies) {
        std::unique_ptr<xcb_generic_error_t, XcbFree<xcb_generic_error_t>> error(xcb_request_check(c, cookie));
        if (error) refused = true;
    }
    // Ungrabbing releases only our own grabs: the other client keeps its key.
    if (refused) ungrabAll();
    return !refused;
}

void X11MediaKeyTap::ungrabAll() {
    for (const auto& [code, key] : m_codes) xcb_ungrab_key(m_x->get(), code, m_x->root(), XCB_MOD_MASK_ANY);
    m_x->flush();
}

bool X11MediaKeyTap::start() {
    if (m_active) return true;
    if (!m_symbols) return false;
    m_active = grabAll();
    m_x->flush();
    if (m_active) Q_EMIT activeChanged(true);
    return m_active;
}

void X11MediaKeyTap::stop() {
    if (!m_active) return;
    m_active = false;
    ungrabAll();
    Q_EMIT activeChanged(false);
}

bool X11MediaKeyTap::observe() {
    if (m_observing) return true;
    if (!m_symbols || !m_xiOpcode) return false;
    m_x->selectXiRootEvents(this, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE);
    m_observing = true;
    return true;
}

void X11MediaKeyTap::handle(const void* raw) {
    auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        auto* mapping = static_cast<const xcb_mapping_notify_event_t*>(raw);
        if (mapping->request != XCB_MAPPING_KEYBOARD) return;
        xcb_refresh_keyboard_mapping(m_symbols, const_cast<xcb_mapping_notify_event_t*>(mapping));
        // The keys may sit on other keycodes now: take them there instead.
        if (m_active) ungrabAll();
        readKeycodes();
        if (m_active) {
            m_active = grabAll();
            if (!m_active) Q_EMIT activeChanged(false);
        }
        return;
    }
    if (type == XCB_GE_GENERIC) {
        auto* ge = static_cast<const xcb_ge_generic_event_t*>(raw);
        if (!m_observing || ge->extension != m_xiOpcode) return;
        if (ge->event_type != XCB_INPUT_RAW_KEY_PRESS && ge->event_type != XCB_INPUT_RAW_KEY_RELEASE) return;
        auto* key = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(raw);
        if (const auto which = keyOf(key->detail)) Q_EMIT keyObserved(*which);
        return;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return;
    if (!m_active) return;
    auto* key = static_cast<const xcb_key_press_event_t*>(raw);
    if (key->root != m_x->root()) return;
    const auto which = keyOf(key->detail);
    if (!which) return;
    const bool fine = (key->state & XCB_MOD_MASK_SHIFT) && (key->state & XCB_MOD_MASK_1);
    Q_EMIT keyEvent(*which, type == XCB_KEY_PRESS, fine);
}

}  // namespace velto

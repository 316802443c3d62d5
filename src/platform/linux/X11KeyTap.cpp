#include "platform/linux/X11KeyTap.h"

#include "platform/linux/XcbConnection.h"
#include "platform/linux/XkbKeyboard.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
// xkb.h names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <functional>
#include <vector>

namespace velto {

namespace {

// Earlier entries win where one key carries two of these.
constexpr std::pair<xcb_keysym_t, quint16> keysyms[] = {
    {0xff1b, tapkeys::escape},        // Escape
    {0xffe4, tapkeys::function},      // Control_R
    {0xffea, tapkeys::rightOption},   // Alt_R
    {0xfe03, tapkeys::rightOption},   // ISO_Level3_Shift (AltGr)
    {0xffec, tapkeys::rightCommand},  // Super_R
    {0xffe3, tapkeys::leftControl},   // Control_L
    {0xffe1, tapkeys::leftShift},     // Shift_L
    {0xffe2, tapkeys::rightShift},    // Shift_R
    {0xffe9, tapkeys::leftOption},    // Alt_L
    {0xffeb, tapkeys::leftCommand},   // Super_L
};

constexpr uint8_t firstWheelButton = 4;
constexpr uint8_t lastWheelButton = 7;

bool isModifier(quint16 code) { return code != tapkeys::escape && code < X11KeyTap::otherKeyBase; }

}  // namespace

X11KeyTap::X11KeyTap(QObject* parent) : KeyTap(parent), m_x(XcbConnection::shared()) {
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(100);
    connect(&m_recheck, &QTimer::timeout, this, [this] {
        if (m_listening) resync();
    });
    if (!m_x) return;
    m_symbols = xcb_key_symbols_alloc(m_x->get());
    m_xiOpcode = m_x->xi2Opcode();
    if (const xcb_query_extension_reply_t* ext = m_x->extension(&xcb_xkb_id); ext && ext->present)
        m_xkbEvent = ext->first_event;
}

X11KeyTap::~X11KeyTap() {
    stop();
    if (m_symbols) xcb_key_symbols_free(m_symbols);
}

void X11KeyTap::readKeycodes() {
    m_codes.clear();
    for (const auto& [sym, code] : keysyms) {
        std::unique_ptr<xcb_keycode_t, XcbFree<xcb_keycode_t>> found(xcb_key_symbols_get_keycode(m_symbols, sym));
        if (!found) continue;
        for (const xcb_keycode_t* c = found.get(); *c != XCB_NO_SYMBOL; ++c) m_codes.emplace(*c, code);
    }
}

quint16 X11KeyTap::codeOf(uint8_t keycode) const {
    const auto found = m_codes.find(keycode);
    return found != m_codes.end() ? found->second : quint16(otherKeyBase + keycode);
}

quint64 X11KeyTap::flags() const { return tapkeys::flagsOf(m_down); }

bool X11KeyTap::start() {
    if (m_listening) return true;
    if (!m_x || !m_symbols || !m_xiOpcode) return false;
    // Selects the server's keyboard-state notices the re-check runs on.
    if (!m_keyboard) m_keyboard = XkbKeyboard::shared();
    readKeycodes();
    m_down.clear();
    resync();
    m_token = m_x->subscribe([this](const xcb_generic_event_t* e) { handle(e); });
    m_x->selectXiRootEvents(this, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE);
    m_listening = true;
    return true;
}

void X11KeyTap::stop() {
    if (!m_listening) return;
    setFiltering(false);
    m_x->selectXiRootEvents(this, 0);
    m_x->unsubscribe(m_token);
    m_token = 0;
    m_listening = false;
    m_escapeKept = false;
    m_recheck.stop();
    m_down.clear();
}

bool X11KeyTap::setFiltering(bool on) {
    if (!m_listening) return false;
    if (on == m_filtering) return true;
    if (on) {
        if (!grab()) return false;
    } else {
        ungrab();
    }
    m_filtering = on;
    return true;
}

namespace {

// Takes one passive grab with any modifiers. When another client holds the same key or button with
// some modifiers (a window manager's Alt+Escape or its wheel on the desktop), XGrab* refuses the
// whole request: then each modifier combination is taken on its own and the other client keeps
// its combinations. False when even the plain key or button could not be taken.
bool grabEach(xcb_connection_t* c, const std::function<xcb_void_cookie_t(uint16_t modifiers)>& grab) {
    if (XcbReply<xcb_generic_error_t> refused(xcb_request_check(c, grab(XCB_MOD_MASK_ANY))); !refused) return true;
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t modifiers = 0; modifiers < 256; ++modifiers) cookies.push_back(grab(modifiers));
    bool plain = false;
    for (size_t i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookies[i]));
        if (i == 0) plain = !error;
    }
    return plain;
}

}  // namespace

bool X11KeyTap::grab() {
    xcb_connection_t* c = m_x->get();
    const xcb_window_t root = m_x->root();
    bool escape = false;
    bool refused = false;
    // Synchronous: the event waits for the filter, then is either kept or replayed to its window.
    for (const auto& [keycode, code] : m_codes) {
        if (code != tapkeys::escape) continue;
        escape = true;
        const uint8_t key = keycode;
        refused |= !grabEach(c, [c, root, key](uint16_t modifiers) {
            return xcb_grab_key_checked(c, 0, root, modifiers, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC);
        });
    }
    for (uint8_t button = firstWheelButton; button <= lastWheelButton && escape && !refused; ++button)
        refused |= !grabEach(c, [c, root, button](uint16_t modifiers) {
            return xcb_grab_button_checked(c, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                                           XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button,
                                           modifiers);
        });
    // Another client holds the plain key or button: give back ours rather than fight it.
    if (escape && refused) ungrab();
    return escape && !refused;
}

void X11KeyTap::ungrab() {
    xcb_connection_t* c = m_x->get();
    for (const auto& [keycode, code] : m_codes)
        if (code == tapkeys::escape) xcb_ungrab_key(c, keycode, m_x->root(), XCB_MOD_MASK_ANY);
    for (uint8_t button = firstWheelButton; button <= lastWheelButton; ++button)
        xcb_ungrab_button(c, button, m_x->root(), XCB_MOD_MASK_ANY);
    m_x->flush();
}

// Reads which keys are down from the server; a difference from the events seen is reported as missed events.
void X11KeyTap::resync() {
    XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(m_x->get(), xcb_query_keymap(m_x->get()), nullptr));
    if (!keymap) return;
    std::set<quint16> down;
    for (const auto& [keycode, code] : m_codes)
        if (keymap->keys[keycode / 8] & (1 << (keycode % 8))) down.insert(code);
    for (const quint16 code : m_down)
        if (code >= otherKeyBase) {
            const int keycode = code - otherKeyBase;
            if (keymap->keys[keycode / 8] & (1 << (keycode % 8))) down.insert(code);
        }
    const bool changed = down != m_down;
    m_down = std::move(down);
    m_x->flush();
    if (changed && m_listening) listen({.type = KeyTapEvent::Type::interrupted, .flags = flags()});
}

bool X11KeyTap::isKeyDown(quint16 keyCode) const {
    if (!m_x) return false;
    XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(m_x->get(), xcb_query_keymap(m_x->get()), nullptr));
    m_x->flush();
    if (!keymap) return false;
    for (const auto& [keycode, code] : m_codes)
        if (code == keyCode && (keymap->keys[keycode / 8] & (1 << (keycode % 8)))) return true;
    if (keyCode >= otherKeyBase && keyCode < otherKeyBase + 256) {
        const int keycode = keyCode - otherKeyBase;
        return keymap->keys[keycode / 8] & (1 << (keycode % 8));
    }
    return false;
}

void X11KeyTap::send(const KeyTapEvent& event) {
    if (m_filtering && filter(event)) return;
    listen(event);
}

void X11KeyTap::raw(bool pressed, uint8_t keycode) {
    const quint16 code = codeOf(keycode);
    if (isModifier(code)) {
        if (pressed) m_down.insert(code);
        else m_down.erase(code);
        listen({.type = KeyTapEvent::Type::flagsChanged, .keyCode = code, .flags = flags(), .keyIsDown = pressed});
        return;
    }
    if (pressed) m_down.insert(code);
    else m_down.erase(code);
    // While filtering, Escape's press comes through its grab, which can keep it from the application,
    // and so does the release of a press kept: the grab holds the keyboard until then, and the raw
    // release may overtake the grabbed press.
    if (code == tapkeys::escape && ((pressed && m_filtering) || (!pressed && m_escapeKept))) return;
    send({.type = pressed ? KeyTapEvent::Type::keyDown : KeyTapEvent::Type::keyUp, .keyCode = code,
          .flags = flags()});
}

void X11KeyTap::handle(const void* raw) {
    auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7f;
    xcb_connection_t* c = m_x->get();
    if (type == XCB_GE_GENERIC) {
        auto* ge = static_cast<const xcb_ge_generic_event_t*>(raw);
        if (ge->extension != *m_xiOpcode) return;
        if (ge->event_type != XCB_INPUT_RAW_KEY_PRESS && ge->event_type != XCB_INPUT_RAW_KEY_RELEASE) return;
        auto* key = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(raw);
        if (key->detail > 255) return;
        this->raw(ge->event_type == XCB_INPUT_RAW_KEY_PRESS, uint8_t(key->detail));
        return;
    }
    if (type == XCB_MAPPING_NOTIFY) {
        auto* mapping = static_cast<const xcb_mapping_notify_event_t*>(raw);
        if (mapping->request != XCB_MAPPING_KEYBOARD) return;
        xcb_refresh_keyboard_mapping(m_symbols, const_cast<xcb_mapping_notify_event_t*>(mapping));
        // Escape may sit on another key code now: grab it there instead.
        const bool filtering = m_filtering;
        if (filtering) ungrab();
        readKeycodes();
        if (filtering) m_filtering = grab();
        resync();
        return;
    }
    if (m_xkbEvent && type == m_xkbEvent) {
        // The keyboard's state changed while a key is held: a moment later, once the key events
        // queued behind the notice are in, read the keys again, so that a release the tap never
        // saw still ends the hold.
        const uint8_t kind = reinterpret_cast<const uint8_t*>(raw)[1];
        if (kind == XCB_XKB_STATE_NOTIFY && !m_down.empty()) m_recheck.start();
        return;
    }
    if (type == XCB_KEY_RELEASE) {
        auto* key = static_cast<const xcb_key_release_event_t*>(raw);
        if (key->root != m_x->root() || codeOf(key->detail) != tapkeys::escape || !m_escapeKept) return;
        m_escapeKept = false;
        const KeyTapEvent tapped{.type = KeyTapEvent::Type::keyUp, .keyCode = tapkeys::escape, .flags = flags()};
        if (!filter(tapped)) listen(tapped);
        return;
    }
    if (type == XCB_KEY_PRESS) {
        auto* key = static_cast<const xcb_key_press_event_t*>(raw);
        if (key->root != m_x->root() || codeOf(key->detail) != tapkeys::escape) return;
        if (!m_filtering) {
            xcb_allow_events(c, XCB_ALLOW_REPLAY_KEYBOARD, XCB_CURRENT_TIME);
            m_x->flush();
            return;
        }
        const KeyTapEvent tapped{.type = KeyTapEvent::Type::keyDown, .keyCode = tapkeys::escape, .flags = flags()};
        const bool kept = filter(tapped);
        m_escapeKept = kept;
        xcb_allow_events(c, kept ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD, XCB_CURRENT_TIME);
        m_x->flush();
        if (!kept) listen(tapped);
        return;
    }
    if (type == XCB_BUTTON_PRESS) {
        auto* button = static_cast<const xcb_button_press_event_t*>(raw);
        if (button->root != m_x->root() || button->detail < firstWheelButton || button->detail > lastWheelButton)
            return;
        if (!m_filtering) {
            xcb_allow_events(c, XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
            m_x->flush();
            return;
        }
        KeyTapEvent scroll{.type = KeyTapEvent::Type::scroll, .flags = flags()};
        switch (button->detail) {
        case 4: scroll.dy = 1; break;
        case 5: scroll.dy = -1; break;
        case 6: scroll.dx = 1; break;
        default: scroll.dx = -1; break;
        }
        const bool kept = filter(scroll);
        xcb_allow_events(c, kept ? XCB_ALLOW_ASYNC_POINTER : XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
        m_x->flush();
    }
}

}  // namespace velto

#include "platform/linux/X11HotKeyGrabber.h"

#include "platform/VirtualKeys.h"
#include "platform/linux/XcbConnection.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace velto {

namespace {

constexpr uint8_t badAccess = 10;

uint16_t xModifiers(quint32 bits) {
    uint16_t m = 0;
    if (bits & hotkeys::command) m |= XCB_MOD_MASK_4;  // Super
    if (bits & hotkeys::option) m |= XCB_MOD_MASK_1;   // Alt
    if (bits & hotkeys::control) m |= XCB_MOD_MASK_CONTROL;
    if (bits & hotkeys::shift) m |= XCB_MOD_MASK_SHIFT;
    return m;
}

}  // namespace

X11HotKeyGrabber::X11HotKeyGrabber(QObject* parent) : HotKeyGrabber(parent), m_x(XcbConnection::shared()) {
    if (!m_x) return;
    xcb_connection_t* c = m_x->get();
    m_symbols = xcb_key_symbols_alloc(c);
    if (!m_symbols) return;
    readNumLock();
    // A held key then repeats as presses alone, without a release between them, so a press of
    // a key already down is a repeat.
    if (m_x->extension(&xcb_xkb_id)) {
        XcbReply<xcb_xkb_use_extension_reply_t> use(
            xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr));
        if (use && use->supported) {
            const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
            std::free(xcb_xkb_per_client_flags_reply(
                c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
        }
    }
    m_token = m_x->subscribe([this](const xcb_generic_event_t* e) { handle(e); });
}

X11HotKeyGrabber::~X11HotKeyGrabber() {
    if (!m_symbols) return;
    for (const auto& [id, g] : m_grabs) ungrabVariants(g.xKeyCode, g.xModifiers);
    m_x->unsubscribe(m_token);
    xcb_flush(m_x->get());
    xcb_key_symbols_free(m_symbols);
}

void X11HotKeyGrabber::readNumLock() {
    m_numLock = 0;
    xcb_connection_t* c = m_x->get();
    XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!map) return;
    std::unique_ptr<xcb_keycode_t, XcbFree<xcb_keycode_t>> numLock(xcb_key_symbols_get_keycode(m_symbols, XK_Num_Lock));
    if (!numLock) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod)
        for (int k = 0; k < perModifier; ++k)
            for (const xcb_keycode_t* n = numLock.get(); *n != XCB_NO_SYMBOL; ++n)
                if (codes[mod * perModifier + k] == *n) m_numLock = uint16_t(1u << mod);
}

uint8_t X11HotKeyGrabber::keycodeFor(quint32 keyCode) const {
    const quint32 keysym = virtualkeys::keysymFor(keyCode);
    if (!keysym) return 0;
    std::unique_ptr<xcb_keycode_t, XcbFree<xcb_keycode_t>> codes(xcb_key_symbols_get_keycode(m_symbols, keysym));
    return codes ? codes.get()[0] : 0;
}

std::expected<void, HotKeyFailure> X11HotKeyGrabber::grabVariants(uint8_t keycode, uint16_t modifiers) {
    xcb_connection_t* c = m_x->get();
    const uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, m_numLock, uint16_t(XCB_MOD_MASK_LOCK | m_numLock)};
    xcb_void_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_grab_key_checked(c, 0, m_x->root(), modifiers | variants[i], keycode, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC);
    std::optional<HotKeyFailure> failure;
    for (auto& cookie : cookies) {
        std::unique_ptr<xcb_generic_error_t, XcbFree<xcb_generic_error_t>> error(xcb_request_check(c, cookie));
        if (!error || failure) continue;
        if (error->error_code == badAccess) failure = HotKeyFailure{HotKeyFailure::Kind::alreadyTaken, badAccess};
        else failure = HotKeyFailure{HotKeyFailure::Kind::failed, error->error_code};
    }
    if (failure) {
        // Ungrabbing drops only our own grabs; another client's stays untouched.
        ungrabVariants(keycode, modifiers);
        return std::unexpected(*failure);
    }
    return {};
}

void X11HotKeyGrabber::ungrabVariants(uint8_t keycode, uint16_t modifiers) {
    const uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, m_numLock, uint16_t(XCB_MOD_MASK_LOCK | m_numLock)};
    for (uint16_t v : variants) xcb_ungrab_key(m_x->get(), keycode, m_x->root(), modifiers | v);
    m_x->flush();
}

std::expected<quint32, HotKeyFailure> X11HotKeyGrabber::grab(quint32 keyCode, quint32 modifiers) {
    const quint32 id = m_nextId++;
    if (!m_symbols) return std::unexpected(HotKeyFailure{HotKeyFailure::Kind::failed, hotkeys::noWindowSystemCode});
    const uint8_t keycode = keycodeFor(keyCode);
    if (!keycode) return std::unexpected(HotKeyFailure{HotKeyFailure::Kind::failed, hotkeys::unknownKeyCode});
    const uint16_t mods = xModifiers(modifiers);
    if (auto grabbed = grabVariants(keycode, mods); !grabbed) return std::unexpected(grabbed.error());
    m_grabs.emplace(id, Grab{keyCode, modifiers, keycode, mods});
    m_x->flush();
    return id;
}

void X11HotKeyGrabber::ungrab(quint32 id) {
    auto found = m_grabs.find(id);
    if (found == m_grabs.end()) return;
    const Grab g = found->second;
    m_grabs.erase(found);
    // The same key may still be grabbed under another id with the same modifiers.
    for (const auto& [other, h] : m_grabs)
        if (h.xKeyCode == g.xKeyCode && h.xModifiers == g.xModifiers) return;
    ungrabVariants(g.xKeyCode, g.xModifiers);
    m_down.erase(g.xKeyCode);
    // Another client may grab the key right after (a menu taking Escape): once this returns the
    // server has dropped ours.
    xcb_connection_t* c = m_x->get();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    m_x->flush();
}

// After a keyboard mapping change the same key positions may sit on other keycodes.
void X11HotKeyGrabber::remap() {
    for (auto& [id, g] : m_grabs) ungrabVariants(g.xKeyCode, g.xModifiers);
    readNumLock();
    m_down.clear();
    for (auto& [id, g] : m_grabs) {
        g.xKeyCode = keycodeFor(g.keyCode);
        if (g.xKeyCode) (void)grabVariants(g.xKeyCode, g.xModifiers);
    }
    m_x->flush();
}

void X11HotKeyGrabber::handle(const void* raw) {
    auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        auto* mapping = static_cast<const xcb_mapping_notify_event_t*>(raw);
        if (mapping->request == XCB_MAPPING_POINTER) return;
        xcb_refresh_keyboard_mapping(m_symbols, const_cast<xcb_mapping_notify_event_t*>(mapping));
        remap();
        return;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return;
    auto* key = static_cast<const xcb_key_press_event_t*>(raw);
    if (key->root != m_x->root()) return;
    if (type == XCB_KEY_RELEASE) {
        m_down.erase(key->detail);
        return;
    }
    if (!m_down.insert(key->detail).second) return;  // auto-repeat
    const uint16_t state = key->state & 0xff & ~(XCB_MOD_MASK_LOCK | m_numLock);
    for (const auto& [id, g] : m_grabs) {
        if (g.xKeyCode == key->detail && g.xModifiers == state) {
            const quint32 fired = id;
            report(fired, key->time);  // the receiver may grab or ungrab: the loop ends here
            return;
        }
    }
}

}  // namespace velto

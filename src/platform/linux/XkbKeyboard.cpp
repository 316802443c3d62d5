#include "platform/linux/XkbKeyboard.h"

#include "platform/linux/XcbConnection.h"

// xkb.h names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

namespace velto {

std::shared_ptr<XkbKeyboard> XkbKeyboard::shared() {
    static std::weak_ptr<XkbKeyboard> instance;
    if (auto kept = instance.lock()) return kept;
    auto x = XcbConnection::shared();
    if (!x) return nullptr;
    uint16_t major = 0, minor = 0;
    uint8_t base = 0, errors = 0;
    if (!xkb_x11_setup_xkb_extension(x->get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &base, &errors))
        return nullptr;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(x->get());
    if (device < 0) return nullptr;
    std::shared_ptr<XkbKeyboard> made(new XkbKeyboard(std::move(x), device));
    instance = made;
    return made;
}

XkbKeyboard::XkbKeyboard(std::shared_ptr<XcbConnection> x, int device)
    : m_x(std::move(x)), m_device(device), m_context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    const xcb_query_extension_reply_t* ext = m_x->extension(&xcb_xkb_id);
    const uint8_t xkbEvent = ext ? ext->first_event : 0;
    // A new keyboard or keymap makes the map stale; a switch of layouts moves the group.
    const uint16_t wanted = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                            XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const uint16_t maps = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events(m_x->get(), uint16_t(m_device), wanted, 0, wanted, maps, maps, nullptr);
    m_x->flush();
    m_token = m_x->subscribe([this, xkbEvent](const xcb_generic_event_t* e) {
        if (!xkbEvent || (e->response_type & 0x7f) != xkbEvent) return;
        // Every XKB event starts with the same header; its second byte names the kind.
        const uint8_t kind = reinterpret_cast<const uint8_t*>(e)[1];
        if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY) m_stale = true;
        else if (kind == XCB_XKB_STATE_NOTIFY)
            m_group = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(e)->group;
    });
}

XkbKeyboard::~XkbKeyboard() {
    m_x->unsubscribe(m_token);
    if (m_keymap) xkb_keymap_unref(m_keymap);
    if (m_context) xkb_context_unref(m_context);
}

void XkbKeyboard::reload() {
    if (!m_stale) return;
    m_stale = false;
    if (m_keymap) xkb_keymap_unref(m_keymap);
    m_keymap = m_context ? xkb_x11_keymap_new_from_device(m_context, m_x->get(), m_device, XKB_KEYMAP_COMPILE_NO_FLAGS)
                         : nullptr;
    // The keymap's replies may have pulled events into xcb's queue, which the reader must see.
    m_x->flush();
    m_group.reset();
}

void XkbKeyboard::readGroup() {
    if (m_group) return;
    XcbReply<xcb_xkb_get_state_reply_t> state(
        xcb_xkb_get_state_reply(m_x->get(), xcb_xkb_get_state(m_x->get(), uint16_t(m_device)), nullptr));
    m_group = state ? state->group : 0;
    m_x->flush();
}

QString XkbKeyboard::layoutName() {
    reload();
    if (!m_keymap) return {};
    readGroup();
    const char* name = xkb_keymap_layout_get_name(m_keymap, *m_group);
    return name ? QString::fromUtf8(name) : QString::number(*m_group);
}

quint32 XkbKeyboard::keysym(quint32 keycode, int level) {
    reload();
    if (!m_keymap) return 0;
    readGroup();
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
    if (layouts == 0) return 0;
    // A key with fewer layouts than the keymap repeats its first one.
    const xkb_layout_index_t layout = *m_group < layouts ? *m_group : 0;
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout, xkb_level_index_t(level), &syms);
    return count >= 1 ? syms[0] : 0;
}

}  // namespace velto

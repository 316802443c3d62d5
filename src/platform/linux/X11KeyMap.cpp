#include "platform/linux/X11KeyMap.h"

#include "platform/linux/XkbKeyboard.h"

#include <xkbcommon/xkbcommon.h>

namespace velto {

// The keyboard's XKB state is read from the first use on: a program that never types into another
// one never selects XKB events on the shared connection.
X11KeyMap::X11KeyMap() = default;
X11KeyMap::~X11KeyMap() = default;

XkbKeyboard* X11KeyMap::keyboard() {
    if (!m_keyboard) m_keyboard = XkbKeyboard::shared();
    return m_keyboard.get();
}

QString X11KeyMap::layoutID() { return keyboard() ? m_keyboard->layoutName() : QString(); }

QString X11KeyMap::text(quint32 keycode, int level) {
    if (!keyboard()) return {};
    const quint32 sym = m_keyboard->keysym(keycode, level);
    if (!sym) return {};
    char utf8[16] = {};
    // Dead keys and keys such as Shift have no text.
    if (xkb_keysym_to_utf8(sym, utf8, sizeof utf8) <= 0) return {};
    return QString::fromUtf8(utf8);
}

quint32 X11KeyMap::keysym(quint32 keycode, int level) {
    return keyboard() ? m_keyboard->keysym(keycode, level) : 0;
}

std::optional<quint32> X11KeyMap::keycode(quint32 keysym) {
    if (!keysym || !keyboard()) return std::nullopt;
    for (int level = 0; level < 2; ++level)
        for (quint32 code = firstKeycode; code <= lastKeycode; ++code)
            if (m_keyboard->keysym(code, level) == keysym) return code;
    return std::nullopt;
}

}  // namespace velto

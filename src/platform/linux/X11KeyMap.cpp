#include "platform/linux/X11KeyMap.h"

#include "platform/linux/XkbKeyboard.h"

#include <xkbcommon/xkbcommon.h>

namespace velto {

X11KeyMap::X11KeyMap() : m_keyboard(XkbKeyboard::shared()) {}
X11KeyMap::~X11KeyMap() = default;

QString X11KeyMap::layoutID() { return m_keyboard ? m_keyboard->layoutName() : QString(); }

QString X11KeyMap::text(quint32 keycode, int level) {
    if (!m_keyboard) return {};
    const quint32 sym = m_keyboard->keysym(keycode, level);
    if (!sym) return {};
    char utf8[16] = {};
    // Dead keys and keys such as Shift have no text.
    if (xkb_keysym_to_utf8(sym, utf8, sizeof utf8) <= 0) return {};
    return QString::fromUtf8(utf8);
}

std::optional<quint32> X11KeyMap::keycode(quint32 keysym) {
    if (!m_keyboard || !keysym) return std::nullopt;
    for (int level = 0; level < 2; ++level)
        for (quint32 code = firstKeycode; code <= lastKeycode; ++code)
            if (m_keyboard->keysym(code, level) == keysym) return code;
    return std::nullopt;
}

}  // namespace velto

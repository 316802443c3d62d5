#pragma once

#include "platform/KeyMap.h"

#include <memory>

namespace velto {

class XkbKeyboard;

// The X server's XKB keymap, read with libxkbcommon: the current layout's keys at their first two
// levels.
class X11KeyMap final : public KeyMap {
public:
    X11KeyMap();
    ~X11KeyMap() override;

    QString layoutID() override;
    QString text(quint32 keycode, int level) override;
    quint32 keysym(quint32 keycode, int level) override;
    std::optional<quint32> keycode(quint32 keysym) override;

private:
    XkbKeyboard* keyboard();
    std::shared_ptr<XkbKeyboard> m_keyboard;
};

}  // namespace velto

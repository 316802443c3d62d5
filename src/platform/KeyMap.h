#pragma once

#include <QString>

#include <optional>

namespace velto {

// The keyboard layout in use: which key types which text. Keys are the window system's key codes
// (8 to 255). Main thread.
class KeyMap {
public:
    static constexpr quint32 firstKeycode = 8;
    static constexpr quint32 lastKeycode = 255;

    virtual ~KeyMap() = default;

    // Names the layout in use; it changes when the user switches layouts. Empty when unknown.
    virtual QString layoutID() = 0;
    // What the key types at a level of the current layout (0 plain, 1 with Shift); empty for a key
    // that types nothing there (dead keys included).
    virtual QString text(quint32 keycode, int level) = 0;
    // The key symbol (X keysym) a key carries at a level of the current layout; 0 for none.
    virtual quint32 keysym(quint32 keycode, int level) = 0;
    // The lowest key that carries the key symbol (X keysym) at a level of the current layout.
    virtual std::optional<quint32> keycode(quint32 keysym) = 0;
};

}  // namespace velto

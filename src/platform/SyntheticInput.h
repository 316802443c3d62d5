#pragma once

#include <QPoint>

#include <optional>

namespace velto {

// Keyboard and pointer events made up by this program and delivered as if the user had typed or
// clicked them, to whichever window has the keyboard focus or lies under the pointer. Keys are the
// window system's key codes (KeyMap gives them). Points are in the window system's pixels
// (origin top left, y down). Main thread.
class SyntheticInput {
public:
    virtual ~SyntheticInput() = default;

    // False when the window system takes no made-up events.
    virtual bool isAvailable() const = 0;
    virtual void key(quint32 keycode, bool down) = 0;
    // The pointer moves there, as a motion of the user's.
    virtual void movePointer(QPoint to) = 0;
    // Button 1 is the left one.
    virtual void button(int button, bool down) = 0;
    // The pointer is put there without anything being clicked.
    virtual void warpPointer(QPoint to) = 0;
    virtual std::optional<QPoint> pointer() const = 0;
};

}  // namespace velto

#pragma once

#include "core/input/KeyCodes.h"

#include <QObject>

#include <functional>

namespace velto {

// Key codes and modifier bits of the keyboard model the tap reports in, whatever the window system
// calls the keys. The right-hand Ctrl key stands in for the function key, which X11 never sees.
namespace tapkeys {
inline constexpr quint16 escape = keycodes::escape;
inline constexpr quint16 rightCommand = 54;
inline constexpr quint16 leftCommand = 55;
inline constexpr quint16 leftShift = 56;
inline constexpr quint16 leftOption = 58;
inline constexpr quint16 leftControl = 59;
inline constexpr quint16 rightShift = 60;
inline constexpr quint16 rightOption = 61;
inline constexpr quint16 function = 63;  // the right Ctrl key
inline constexpr quint16 globe = 179;

inline constexpr quint64 shiftFlag = 0x20000;
inline constexpr quint64 controlFlag = 0x40000;
inline constexpr quint64 optionFlag = 0x80000;
inline constexpr quint64 commandFlag = 0x100000;
inline constexpr quint64 functionFlag = 0x800000;

// The modifier bits of the keys held (codes above).
template <class Codes>
quint64 flagsOf(const Codes& down) {
    quint64 f = 0;
    for (const quint16 code : down) {
        switch (code) {
        case leftShift:
        case rightShift: f |= shiftFlag; break;
        case leftControl: f |= controlFlag; break;
        case leftOption:
        case rightOption: f |= optionFlag; break;
        case leftCommand:
        case rightCommand: f |= commandFlag; break;
        case function:
        case globe: f |= functionFlag; break;
        default: break;
        }
    }
    return f;
}
}  // namespace tapkeys

// One event of the keyboard or the wheel as the tap sees it.
struct KeyTapEvent {
    enum class Type {
        flagsChanged,  // a modifier key went down or up
        keyDown,       // any other key (auto-repeat too)
        keyUp,
        scroll,
        // Events may have been missed (the tap was interrupted, or the keyboard state changed behind
        // it): the tap listens again and whoever tracks keys should check the live state.
        interrupted,
    };
    enum class Phase { none, mayBegin, began, changed, ended, cancelled };

    Type type = Type::keyDown;
    quint16 keyCode = 0;
    // The modifiers held after the event, tapkeys flag bits.
    quint64 flags = 0;
    // For flagsChanged: whether the key that changed is down now. Read from the key itself, so that
    // releasing one of two keys sharing a modifier bit is still seen.
    bool keyIsDown = false;

    // For scroll: lines, or points when continuous (a touchpad).
    double dx = 0;
    double dy = 0;
    bool continuous = false;
    Phase phase = Phase::none;
    bool momentum = false;

    // For keys: when the window system saw the event, in its own milliseconds (they wrap), or 0
    // when it does not say. A busy program may receive a press and its release together; this
    // still tells how long the key was held.
    quint32 time = 0;
};

// The whole keyboard and the wheel, whichever application has the focus. Listening never takes an
// event from anyone. Filtering, switched on only while it is needed, keeps Escape's press (and the
// release of a press kept) and the wheel from the application under them, decided by the tap at
// once, even while the main thread is busy; the filter hears them afterwards, with every other key
// while filtering, and what it answers true for the listener does not hear. Main thread.
class KeyTap : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void(const KeyTapEvent&)>;
    // True keeps the event from the listener.
    using Filter = std::function<bool(const KeyTapEvent&)>;

    using QObject::QObject;

    void setListener(Listener listener) { m_listener = std::move(listener); }
    void setFilter(Filter filter) { m_filter = std::move(filter); }

    // Begins listening. False when the window system lets no global input be listened to, leaving
    // nothing behind. True when it already listened.
    virtual bool start() = 0;
    // Stops listening and filtering.
    virtual void stop() = 0;
    virtual bool isListening() const = 0;

    // Switches filtering; does nothing while not listening. False when it could not be switched on.
    virtual bool setFiltering(bool on) = 0;
    virtual bool isFiltering() const = 0;

    // Whether a key (a tapkeys code) is down right now, read live rather than from past events.
    virtual bool isKeyDown(quint16 keyCode) const = 0;

protected:
    void listen(const KeyTapEvent& event) const {
        if (m_listener) m_listener(event);
    }
    bool filter(const KeyTapEvent& event) const { return m_filter && m_filter(event); }

private:
    Listener m_listener;
    Filter m_filter;
};

}  // namespace velto

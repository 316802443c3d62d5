#pragma once

#include <QObject>

#include <expected>

namespace velto {

// Modifier bits of stored shortcuts.
namespace hotkeys {
constexpr quint32 command = 0x100;
constexpr quint32 shift = 0x200;
constexpr quint32 option = 0x800;
constexpr quint32 control = 0x1000;

// Codes of refusals that do not come from the window system.
constexpr int noWindowSystemCode = -1;  // no X display to grab on
constexpr int unknownKeyCode = -2;      // the key is not on this keyboard (or not in the table)
}  // namespace hotkeys

struct HotKeyFailure {
    enum class Kind { alreadyTaken, failed };
    Kind kind = Kind::failed;
    int code = 0;  // for failed: the window system's error code, or one of hotkeys::*Code

    bool operator==(const HotKeyFailure&) const = default;
};

// System-wide shortcuts: a grab of a virtual key code with modifier bits, reported by id when
// pressed, whichever application is in front. Ids start at 1 and are never reused in a process,
// also when a grab fails. Main thread.
class HotKeyGrabber : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    virtual std::expected<quint32, HotKeyFailure> grab(quint32 keyCode, quint32 modifiers) = 0;
    // An id that is not grabbed is ignored. Once it returns, another client may grab the key.
    virtual void ungrab(quint32 id) = 0;

    // While `activated` is being delivered: the window system's time of that press, which a
    // window the shortcut opens hands to the window manager so that focus-stealing prevention
    // lets it take the keyboard. 0 outside a delivery, or when the platform tells no time.
    quint32 pressTime() const { return m_pressTime; }

Q_SIGNALS:
    // Once per press of a grabbed shortcut; holding the key does not repeat it.
    void activated(quint32 id);

protected:
    // Emits `activated` with the press's time readable for the receivers.
    void report(quint32 id, quint32 time) {
        m_pressTime = time;
        Q_EMIT activated(id);
        m_pressTime = 0;
    }

private:
    quint32 m_pressTime = 0;
};

}  // namespace velto

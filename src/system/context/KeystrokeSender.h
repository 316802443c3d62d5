#pragma once

// A toolbar key's shortcut typed into another application as made-up keyboard events. Sends are
// queued: one runs at a time, so the keys of two sends never interleave. The target is brought
// forward when another window is active, and before every key goes down the active window must
// still be the target's; when it is not (the user clicked elsewhere), what is held is released and
// the send fails: nothing more reaches the wrong window. Main thread; pauses on the clock.
//
//   sender.send(Shortcut(QStringLiteral("s"), KeyCombo::Modifiers::command), front.pid,
//               [](std::expected<void, KeystrokeSender::Failure> sent) { ... });

#include "core/context/Shortcut.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace velto {

class Accessibility;
class Clock;
class KeyMap;
class SyntheticInput;
class WindowList;

// The character-to-key table of the layout in use, built from the layout's keys (plain first, then
// shifted; the first key that types a text keeps it) and built anew when the layout changes. Named
// keys ("return", "f12", "f05") resolve without it.
class KeyboardLayoutMap {
public:
    struct Key {
        quint32 keycode = 0;
        bool needsShift = false;
        bool operator==(const Key&) const = default;
    };

    explicit KeyboardLayoutMap(KeyMap& keys) : m_keys(keys) {}

    // A named key; else the layout's key for the lower-cased text; else for the text as given.
    std::optional<Key> keyCode(const QString& key);

private:
    void rebuildIfNeeded();

    KeyMap& m_keys;
    QHash<QString, Key> m_map;
    std::optional<QString> m_layoutID;
};

class KeystrokeSender : public QObject {
    Q_OBJECT
public:
    struct Failure {
        enum class Kind { unknownKey, notTrusted, appNotRunning, notFrontmost };
        Kind kind = Kind::unknownKey;
        QString key;  // the key text, for unknownKey

        // The text shown to the user.
        QString description() const;
        bool operator==(const Failure&) const = default;
    };
    using Done = std::function<void(std::expected<void, Failure>)>;

    static constexpr double activationWait = 0.12;
    static constexpr double modifierPause = 0.008;
    static constexpr double keyHold = 0.03;

    KeystrokeSender(Accessibility& accessibility, SyntheticInput& input, KeyMap& keys, WindowList& windows,
                    Clock& clock, QObject* parent = nullptr);
    ~KeystrokeSender() override;

    // Other applications may be driven: the accessibility layer answers.
    bool isTrusted() const;
    // Queues the send; `done` runs once its last key is released or it failed.
    void send(const Shortcut& shortcut, qint64 pid, Done done);

private:
    struct Send {
        Shortcut shortcut;
        qint64 pid = 0;
        Done done;
    };
    struct Step;
    void next();
    void run(std::shared_ptr<Step> step);
    bool targetIsActive(qint64 pid) const;

    Accessibility& m_accessibility;
    SyntheticInput& m_input;
    KeyMap& m_keys;
    WindowList& m_windows;
    Clock& m_clock;
    KeyboardLayoutMap m_layout;
    std::deque<Send> m_queue;
    bool m_busy = false;
    quint64 m_timer = 0;
    // The send whose keys are going down: what it holds is released if the sender goes first.
    std::weak_ptr<Step> m_running;
};

}  // namespace velto

#include "system/context/KeystrokeSender.h"

#include "core/support/Clock.h"
#include "platform/Accessibility.h"
#include "platform/KeyMap.h"
#include "platform/SyntheticInput.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowList.h"

#include <X11/keysym.h>

namespace velto {

std::optional<KeyboardLayoutMap::Key> KeyboardLayoutMap::keyCode(const QString& key) {
    if (const auto named = Shortcut(key, {}).namedKeyCode()) {
        const auto keycode = m_keys.keycode(virtualkeys::keysymFor(*named));
        if (!keycode) return std::nullopt;
        return Key{*keycode, false};
    }
    rebuildIfNeeded();
    if (const auto found = m_map.constFind(key.toLower()); found != m_map.constEnd()) return *found;
    if (const auto found = m_map.constFind(key); found != m_map.constEnd()) return *found;
    return std::nullopt;
}

void KeyboardLayoutMap::rebuildIfNeeded() {
    const QString id = m_keys.layoutID();
    if (id.isEmpty()) return;
    if (m_layoutID == id && !m_map.isEmpty()) return;
    m_layoutID = id;
    m_map.clear();
    // Plain keys first: a text the layout types without Shift is never sent with it; among keys of
    // one level the lowest code wins.
    for (int level = 0; level < 2; ++level)
        for (quint32 code = KeyMap::firstKeycode; code <= KeyMap::lastKeycode; ++code) {
            const QString text = m_keys.text(code, level);
            if (text.isEmpty() || m_map.contains(text)) continue;
            bool control = false;
            for (const char32_t scalar : text.toUcs4()) control = control || scalar < 32;
            if (control) continue;
            m_map.insert(text, Key{code, level == 1});
        }
}

QString KeystrokeSender::Failure::description() const {
    switch (kind) {
    case Kind::unknownKey: return QStringLiteral("A tecla “") + key + QStringLiteral("” não existe no layout de teclado atual.");
    case Kind::notTrusted: return QStringLiteral("Ative a acessibilidade em Configurações do Sistema › Acessibilidade.");
    case Kind::appNotRunning: return QStringLiteral("O app não está mais aberto.");
    case Kind::notFrontmost: return QStringLiteral("O app não está em primeiro plano. Nada foi digitado.");
    }
    return {};
}

// One send's events, run one after another.
struct KeystrokeSender::Step {
    struct Action {
        enum class Kind { down, up, wait };
        Kind kind = Kind::wait;
        quint32 keycode = 0;
        double seconds = 0;
    };
    Send send;
    std::vector<Action> actions;
    size_t next = 0;
    std::vector<quint32> held;  // pressed and not yet released, in press order
};

KeystrokeSender::KeystrokeSender(Accessibility& accessibility, SyntheticInput& input, KeyMap& keys,
                                 WindowList& windows, Clock& clock, QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_input(input), m_keys(keys), m_windows(windows),
      m_clock(clock), m_layout(keys) {}

KeystrokeSender::~KeystrokeSender() {
    // Taken before the pause that holds it is cancelled.
    const auto step = m_running.lock();
    m_clock.cancel(m_timer);
    // Quitting in the middle of a shortcut: a modifier left down would stay down for the whole desktop.
    if (step)
        for (auto held = step->held.rbegin(); held != step->held.rend(); ++held) m_input.key(*held, false);
}

bool KeystrokeSender::isTrusted() const { return m_accessibility.isTrusted(); }

void KeystrokeSender::send(const Shortcut& shortcut, qint64 pid, Done done) {
    m_queue.push_back({shortcut, pid, std::move(done)});
    if (!m_busy) next();
}

bool KeystrokeSender::targetIsActive(qint64 pid) const {
    const auto active = m_windows.activeWindow();
    if (!active) return false;
    const auto window = m_windows.window(*active);
    return window && window->pid == pid;
}

void KeystrokeSender::next() {
    if (m_queue.empty()) {
        m_busy = false;
        return;
    }
    m_busy = true;
    auto step = std::make_shared<Step>();
    step->send = std::move(m_queue.front());
    m_queue.pop_front();
    const Send& s = step->send;
    const auto fail = [&](Failure f) {
        if (s.done) s.done(std::unexpected(f));
        next();
    };
    if (!isTrusted()) return fail({Failure::Kind::notTrusted, {}});
    // The target's window to bring forward: its topmost one that is not minimised.
    std::optional<quint32> target, minimised;
    for (const WindowInfo& w : m_windows.windows()) {
        if (s.pid <= 0 || w.pid != s.pid) continue;
        if (!w.isHidden) {
            target = w.id;
            break;
        }
        if (!minimised) minimised = w.id;
    }
    if (!target) target = minimised;
    if (!target) return fail({Failure::Kind::appNotRunning, {}});
    const auto key = m_layout.keyCode(s.shortcut.key);
    if (!key) return fail({Failure::Kind::unknownKey, s.shortcut.key});

    using A = Step::Action;
    if (!targetIsActive(s.pid)) {
        m_windows.requestActivation(*target);
        step->actions.push_back({A::Kind::wait, 0, activationWait});
    }
    // Ctrl for the command or the control flag, Alt, Shift; the modifiers go down in that order.
    using M = KeyCombo::Modifiers;
    const M sent = s.shortcut.sentModifiers();
    std::vector<quint32> modifiers;
    const auto add = [&](quint32 keysym) {
        if (auto code = m_keys.keycode(keysym)) modifiers.push_back(*code);
    };
    if (sent.contains(M::control)) add(XK_Control_L);
    if (sent.contains(M::option)) add(XK_Alt_L);
    if (sent.contains(M::shift) || key->needsShift) add(XK_Shift_L);
    for (quint32 m : modifiers) {
        step->actions.push_back({A::Kind::down, m, 0});
        step->actions.push_back({A::Kind::wait, 0, modifierPause});
    }
    step->actions.push_back({A::Kind::down, key->keycode, 0});
    step->actions.push_back({A::Kind::wait, 0, keyHold});
    step->actions.push_back({A::Kind::up, key->keycode, 0});
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) {
        step->actions.push_back({A::Kind::wait, 0, modifierPause});
        step->actions.push_back({A::Kind::up, *m, 0});
    }
    run(std::move(step));
}

void KeystrokeSender::run(std::shared_ptr<Step> step) {
    using A = Step::Action;
    m_running = step;
    while (step->next < step->actions.size()) {
        const A action = step->actions[step->next++];
        switch (action.kind) {
        case A::Kind::wait:
            m_timer = m_clock.schedule(action.seconds, [this, step] {
                m_timer = 0;
                run(step);
            });
            return;
        case A::Kind::down:
            // Whatever happened during the pauses, no key goes down in another application's window.
            if (!targetIsActive(step->send.pid)) {
                for (auto held = step->held.rbegin(); held != step->held.rend(); ++held) m_input.key(*held, false);
                if (step->send.done) step->send.done(std::unexpected(Failure{Failure::Kind::notFrontmost, {}}));
                next();
                return;
            }
            m_input.key(action.keycode, true);
            step->held.push_back(action.keycode);
            break;
        case A::Kind::up:
            m_input.key(action.keycode, false);
            std::erase(step->held, action.keycode);
            break;
        }
    }
    if (step->send.done) step->send.done({});
    next();
}

}  // namespace velto

#include "system/hotkeys/GlobalHotKeyCenter.h"

#include "core/input/KeyCombo.h"
#include "platform/HotKeyGrabber.h"

static_assert(velto::GlobalHotKeyCenter::signature == 0x564C544F);

namespace velto {

QString RegistrationError::description() const {
    switch (kind) {
    case Kind::alreadyTaken: return QStringLiteral("Este atalho já está em uso por outro aplicativo ou pelo sistema.");
    case Kind::invalidCombination: return QStringLiteral("Use ao menos uma das teclas Ctrl, Alt ou Super.");
    case Kind::failed: break;
    }
    return QStringLiteral("Não foi possível registrar o atalho (código %1).").arg(code);
}

GlobalHotKeyCenter::GlobalHotKeyCenter(HotKeyGrabber& grabber, QObject* parent) : QObject(parent), m_grabber(grabber) {
    connect(&m_grabber, &HotKeyGrabber::activated, this, &GlobalHotKeyCenter::fire);
}

GlobalHotKeyCenter::~GlobalHotKeyCenter() {
    for (const auto& [id, action] : m_entries) m_grabber.ungrab(id);
}

std::expected<quint32, RegistrationError> GlobalHotKeyCenter::registerHotKey(const KeyCombo& combo,
                                                                             std::function<void()> action) {
    if (!combo.isAcceptableGlobalShortcut())
        return std::unexpected(RegistrationError{RegistrationError::Kind::invalidCombination, 0});
    const auto grabbed = m_grabber.grab(combo.keyCode, combo.modifiers.rawValue());
    if (!grabbed) {
        const HotKeyFailure& failure = grabbed.error();
        if (failure.kind == HotKeyFailure::Kind::alreadyTaken)
            return std::unexpected(RegistrationError{RegistrationError::Kind::alreadyTaken, failure.code});
        return std::unexpected(RegistrationError{RegistrationError::Kind::failed, failure.code});
    }
    m_entries[*grabbed] = std::move(action);
    return *grabbed;
}

void GlobalHotKeyCenter::unregisterHotKey(quint32 id) {
    if (m_entries.erase(id) == 0) return;
    m_grabber.ungrab(id);
}

void GlobalHotKeyCenter::fire(quint32 id) {
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) return;
    // A copy: the action may unregister itself, which destroys the stored one.
    const std::function<void()> action = found->second;
    if (action) action();
}

}  // namespace velto

#include "system/hotkeys/HotKeyController.h"

#include "core/input/KeyNames.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "platform/VirtualKeys.h"
#include "system/hotkeys/GlobalHotKeyCenter.h"

#include <QPointer>

#include <unordered_map>

namespace velto {

namespace {

bool shortcutsDiffer(const AppSettings& a, const AppSettings& b) {
    for (HotKeyAction action : allHotKeyActions) {
        if (hotKeyAction::combo(action, a) != hotKeyAction::combo(action, b)) return true;
        if (hotKeyAction::isEnabled(action, a) != hotKeyAction::isEnabled(action, b)) return true;
    }
    return false;
}

}  // namespace

HotKeyController::HotKeyController(SettingsStore& settings, GlobalHotKeyCenter& center, QObject* parent)
    : QObject(parent), m_settings(settings), m_center(center) {
    QPointer<HotKeyController> self(this);
    m_observer = m_settings.observe([self](const AppSettings& oldSettings, const AppSettings& newSettings) {
        if (self && shortcutsDiffer(oldSettings, newSettings)) self->apply();
    });
}

HotKeyController::~HotKeyController() {
    m_settings.removeObserver(m_observer);
    for (quint32 id : m_registered) m_center.unregisterHotKey(id);
}

void HotKeyController::apply() {
    for (quint32 id : m_registered) m_center.unregisterHotKey(id);
    m_registered.clear();
    const Errors previous = std::exchange(m_errors, {});

    if (!m_suspended) {
        const AppSettings settings = m_settings.settings();
        std::unordered_map<KeyCombo, HotKeyAction> taken;
        for (HotKeyAction action : allHotKeyActions) {
            if (!hotKeyAction::isEnabled(action, settings)) continue;
            const KeyCombo combo = hotKeyAction::combo(action, settings);
            if (const auto holder = taken.find(combo); holder != taken.end()) {
                m_errors[action] = QStringLiteral("Mesmo atalho de “%1”.").arg(hotKeyAction::title(holder->second));
                continue;
            }
            QPointer<HotKeyController> self(this);
            const auto id = m_center.registerHotKey(combo, [self, action] {
                if (self) self->press(action);
            });
            if (id) {
                m_registered.push_back(*id);
                taken.emplace(combo, action);
            } else {
                const QString text = id.error().description();
                m_errors[action] = text;
                Log::error(Log::input(),
                           QStringLiteral("Atalho %1 não registrado: %2").arg(hotKeyAction::rawValue(action), text));
            }
        }
    }
    if (m_errors != previous) Q_EMIT errorsChanged();
}

void HotKeyController::setSuspended(bool suspended) {
    if (suspended == m_suspended) return;
    m_suspended = suspended;
    Q_EMIT suspendedChanged();
    apply();
}

void HotKeyController::press(HotKeyAction action) {
    const auto handler = m_handlers.find(action);
    if (handler == m_handlers.end() || !handler->second) return;
    // A copy: the handler may replace the table.
    const std::function<void()> run = handler->second;
    run();
}

std::optional<QString> HotKeyController::displayString(HotKeyAction action) const {
    const AppSettings& settings = m_settings.settings();
    if (!hotKeyAction::isEnabled(action, settings) || m_errors.count(action)) return std::nullopt;
    return KeyNames::display(hotKeyAction::combo(action, settings), &virtualkeys::typedText);
}

std::optional<QString> HotKeyController::registrationError() const {
    const auto found = m_errors.find(HotKeyAction::toggle);
    if (found == m_errors.end()) return std::nullopt;
    return found->second;
}

}  // namespace velto

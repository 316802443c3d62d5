#pragma once

#include "system/hotkeys/HotKeyAction.h"
#include "system/hotkeys/HotKeyTexts.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto {

class GlobalHotKeyCenter;
class SettingsStore;

// Keeps the four global shortcuts registered as the settings say, records why one is not, stands
// aside while the settings window records a shortcut, and runs the handler bound to an action
// when its shortcut is pressed. Every registration starts from scratch. Main thread.
class HotKeyController : public QObject, public HotKeyTexts {
    Q_OBJECT
public:
    using Errors = std::map<HotKeyAction, QString>;
    using Handlers = std::map<HotKeyAction, std::function<void()>>;

    // Registers nothing yet; follows the settings from now on.
    HotKeyController(SettingsStore& settings, GlobalHotKeyCenter& center, QObject* parent = nullptr);
    ~HotKeyController() override;

    // Why each action's shortcut is not registered; empty after a clean registration.
    const Errors& errors() const { return m_errors; }
    bool isSuspended() const { return m_suspended; }
    const std::vector<quint32>& registered() const { return m_registered; }

    const Handlers& handlers() const { return m_handlers; }
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // Unregisters everything, then registers each enabled shortcut unless suspended.
    void apply();
    // While recording a shortcut: a pressed combination must reach the recorder, not us.
    void setSuspended(bool suspended);

    // "Ctrl+Alt+N"; none when the action is disabled or its shortcut is not registered.
    std::optional<QString> displayString(HotKeyAction action) const override;
    std::optional<QString> displayString() const { return displayString(HotKeyAction::toggle); }
    std::optional<QString> registrationError() const;

Q_SIGNALS:
    void errorsChanged();
    void suspendedChanged();

private:
    void press(HotKeyAction action);

    SettingsStore& m_settings;
    GlobalHotKeyCenter& m_center;
    QUuid m_observer;
    Errors m_errors;
    bool m_suspended = false;
    Handlers m_handlers;
    std::vector<quint32> m_registered;
};

}  // namespace velto

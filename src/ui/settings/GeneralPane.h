#pragma once

// "Geral": the volume indicator, how the panel opens and closes, the four global shortcuts with
// their recorders, starting with the session, the tray icon and the haptic feedback.

#include "ui/settings/SettingsForm.h"

#include <array>

class QTimer;

namespace velto {

class HotKeyController;
class KeyMap;
class LaunchAtLoginService;
class MediaKeyInterceptor;
class PermissionsCenter;
class SoundPlayer;

class HotKeyRecorder;

class GeneralPane : public SettingsForm {
    Q_OBJECT
public:
    GeneralPane(SettingsStore& settings, HotKeyController* hotKeys, KeyMap* keyMap, SoundPlayer* sounds,
                MediaKeyInterceptor* mediaKeys, LaunchAtLoginService* launchAtLogin, PermissionsCenter* permissions,
                QWidget* parent = nullptr);
    ~GeneralPane() override;

    // The recorder of each global shortcut, in the order of the actions; none while it is off.
    const std::array<HotKeyRecorder*, 4>& recorders() const { return m_recorders; }
    // The volume section's re-check: whether the keys may be taken, and applying the settings.
    void recheckVolume();
    QTimer* volumeTimer() const { return m_volumeTimer; }

Q_SIGNALS:
    // The user asked to start afresh (the volume keys are taken at start-up).
    void relaunchRequested();
    // The volume section re-checked the keys: the owner starts or stops their interception as the
    // settings say.
    void volumeSettingsToApply();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildVolume();
    void buildOpening();
    void buildClosing();
    void buildHotKeys();
    void buildSystem();

    HotKeyController* m_hotKeys;  // none: the shortcuts section is left out
    KeyMap* m_keyMap;
    SoundPlayer* m_sounds;  // none: the desktop's bell
    MediaKeyInterceptor* m_mediaKeys;
    LaunchAtLoginService* m_launchAtLogin;
    PermissionsCenter* m_permissions;
    std::array<HotKeyRecorder*, 4> m_recorders{};
    bool m_trusted = false;
    QTimer* m_volumeTimer = nullptr;
};

}  // namespace velto

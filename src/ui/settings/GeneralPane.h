#pragma once

// "Geral": the volume indicator, how the panel opens and closes, the four global shortcuts with
// their recorders, starting with the session, the tray icon and the haptic feedback.

#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSources.h"

#include <array>

class QTimer;

namespace velto {

class HotKeyRecorder;

class GeneralPane : public SettingsForm {
    Q_OBJECT
public:
    explicit GeneralPane(const SettingsSources& sources, QWidget* parent = nullptr);
    ~GeneralPane() override;

    // The recorder of each global shortcut, in the order of the actions; none while it is off.
    const std::array<HotKeyRecorder*, 4>& recorders() const { return m_recorders; }
    // The volume section's re-check: whether the keys may be taken, and applying the settings.
    void recheckVolume();
    QTimer* volumeTimer() const { return m_volumeTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildVolume();
    void buildOpening();
    void buildClosing();
    void buildHotKeys();
    void buildSystem();

    SettingsSources m_sources;
    std::array<HotKeyRecorder*, 4> m_recorders{};
    bool m_trusted = false;
    QTimer* m_volumeTimer = nullptr;
};

}  // namespace velto

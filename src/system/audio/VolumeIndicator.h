#pragma once

#include "platform/MediaKeyTap.h"

#include <QObject>

namespace velto {

class AudioService;
class Clock;
class MediaKeyInterceptor;
class PanelPresence;
class SettingsStore;
class VolumeHUDState;
struct AppSettings;

// The application's own volume indicator and volume keys. Main thread.
// - With the indicator on, the audio service runs and the volume keys are taken when the user lets
//   the application replace the desktop's indicator (given back otherwise); with it off, the keys
//   are given back and the audio service keeps running.
// - A change of the output shows the row when a volume key was pressed just before, else the large
//   indicator for what looks like one or two steps or a mute switch, when the user allows it;
//   nothing while a panel is open.
// - A volume key is one step (fine with Shift+Alt), or the mute switch shown at once.
//
//   connect(&audio, &AudioService::changed, &indicator, &VolumeIndicator::showChange);
//   connect(&keys, &MediaKeyInterceptor::pressed, &indicator, &VolumeIndicator::keyPressed);
class VolumeIndicator : public QObject {
    Q_OBJECT
public:
    VolumeIndicator(AudioService& audio, MediaKeyInterceptor& keys, VolumeHUDState& hud, SettingsStore& settings,
                    const PanelPresence& panel, Clock& clock, QObject* parent = nullptr);

    void applySettings();
    // From the first change of either volume setting on, presses of the volume keys are noted even
    // while they are not taken, so that the desktop's own key changes show as key changes.
    void settingsChanged(const AppSettings& before, const AppSettings& after);
    void showChange();
    void keyPressed(MediaKey key, bool fine);

    // A change counts as made by a key this soon after the key.
    static constexpr double keyPressWindow = 0.35;

private:
    AudioService& m_audio;
    MediaKeyInterceptor& m_keys;
    VolumeHUDState& m_hud;
    SettingsStore& m_settings;
    const PanelPresence& m_panel;
    Clock& m_clock;
};

}  // namespace velto

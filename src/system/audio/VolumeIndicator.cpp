#include "system/audio/VolumeIndicator.h"

#include "core/activity/PanelPresence.h"
#include "core/audio/VolumeHUDState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "system/audio/AudioService.h"
#include "system/hotkeys/MediaKeyInterceptor.h"

namespace velto {

VolumeIndicator::VolumeIndicator(AudioService& audio, MediaKeyInterceptor& keys, VolumeHUDState& hud,
                                 SettingsStore& settings, const PanelPresence& panel, Clock& clock, QObject* parent)
    : QObject(parent), m_audio(audio), m_keys(keys), m_hud(hud), m_settings(settings), m_panel(panel), m_clock(clock) {}

void VolumeIndicator::settingsChanged(const AppSettings& before, const AppSettings& after) {
    if (before.volumeHUDEnabled == after.volumeHUDEnabled && before.replaceSystemVolumeHUD == after.replaceSystemVolumeHUD)
        return;
    m_keys.observeKeyPresses();
    applySettings();
}

void VolumeIndicator::applySettings() {
    const AppSettings& s = m_settings.settings();
    if (!s.volumeHUDEnabled) {
        m_keys.stop();
        return;
    }
    m_audio.start();
    if (s.replaceSystemVolumeHUD) (void)m_keys.start();
    else m_keys.stop();
}

void VolumeIndicator::showChange() {
    const AppSettings& s = m_settings.settings();
    if (!s.volumeHUDEnabled) return;
    if (m_panel.isPanelOpen()) return;
    const bool byKey = m_clock.elapsed() - m_keys.lastKeyPress() < keyPressWindow;
    const auto& change = m_audio.lastChange();
    const bool looksLikeAStep = change && change->looksIntentional();
    if (!byKey && !(s.volumeHUDShowsAutomaticChanges && looksLikeAStep)) return;
    m_hud.show(m_audio.volume(), m_audio.isMuted(), m_audio.outputName(), !byKey);
}

void VolumeIndicator::keyPressed(MediaKey key, bool fine) {
    switch (key) {
    case MediaKey::volumeUp: m_audio.step(true, fine); break;
    case MediaKey::volumeDown: m_audio.step(false, fine); break;
    case MediaKey::mute:
        m_audio.setMuted(!m_audio.isMuted());
        showChange();
        break;
    }
}

}  // namespace velto

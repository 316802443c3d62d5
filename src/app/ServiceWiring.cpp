#include "app/ServiceWiring.h"

#include "app/AppServices.h"
#include "core/audio/VolumeHUDState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "system/audio/AudioService.h"
#include "system/hotkeys/MediaKeyInterceptor.h"

namespace velto {

void ServiceWiring::start(AppServices& services) {
    // The steps run in the order in which the services need each other: the meeting and radial
    // actions first (they bind the search and radial commands), then the menu learning and the
    // front application, the shelf and the job outputs, timers, task reminders, calendar, mail,
    // the clipboard settings and the settings observer, the shelf clean-up, the volume indicator
    // and keys, and last the media players. A step is added at its place in that order.
    wireVolume(services);
}

void ServiceWiring::wireVolume(AppServices& services) {
    // From the first change of either volume setting on, presses of the volume keys are noted
    // even while they are not taken, so that the desktop's own key changes show as key changes.
    services.settings().observe([&services](const AppSettings& before, const AppSettings& after) {
        if (before.volumeHUDEnabled == after.volumeHUDEnabled &&
            before.replaceSystemVolumeHUD == after.replaceSystemVolumeHUD)
            return;
        services.mediaKeys().observeKeyPresses();
        applyVolumeSettings(services);
    });
    services.audio().onChange = [&services] { showVolumeChange(services); };
    services.mediaKeys().handler = [&services](MediaKey key, bool fine) {
        return handleVolumeKey(services, key, fine);
    };
    applyVolumeSettings(services);
}

void ServiceWiring::applyVolumeSettings(AppServices& services) {
    const AppSettings& s = services.settings().settings();
    if (!s.volumeHUDEnabled) {
        services.mediaKeys().stop();
        return;
    }
    services.audio().start();
    if (s.replaceSystemVolumeHUD) (void)services.mediaKeys().start();
    else services.mediaKeys().stop();
}

void ServiceWiring::showVolumeChange(AppServices& services) {
    const AppSettings& s = services.settings().settings();
    if (!s.volumeHUDEnabled) return;
    if (services.commands().isPanelOpen()) return;
    const bool byKey = services.clock().elapsed() - services.mediaKeys().lastKeyPress() < keyPressWindow;
    const auto& change = services.audio().lastChange();
    const bool looksLikeAStep = change && change->looksIntentional();
    if (!byKey && !(s.volumeHUDShowsAutomaticChanges && looksLikeAStep)) return;
    AudioService& audio = services.audio();
    services.volumeHUD().show(audio.volume(), audio.isMuted(), audio.outputName(), !byKey);
}

bool ServiceWiring::handleVolumeKey(AppServices& services, MediaKey key, bool fine) {
    AudioService& audio = services.audio();
    switch (key) {
    case MediaKey::volumeUp: audio.step(true, fine); break;
    case MediaKey::volumeDown: audio.step(false, fine); break;
    case MediaKey::mute:
        audio.setMuted(!audio.isMuted());
        if (audio.onChange) audio.onChange();
        break;
    }
    return true;
}

}  // namespace velto

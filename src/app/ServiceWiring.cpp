#include "app/ServiceWiring.h"

#include "app/AppServices.h"
#include "core/audio/VolumeHUDState.h"
#include "core/settings/SettingsStore.h"
#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/SoundPlayer.h"
#include "system/audio/AudioService.h"
#include "system/hotkeys/MediaKeyInterceptor.h"
#include "system/notifications/SystemNotifier.h"

#include <QUuid>

namespace velto {

void ServiceWiring::start(AppServices& services) {
    // The steps run in the order in which the services need each other: the meeting and radial
    // actions first (they bind the search and radial commands), then the menu learning and the
    // front application, the shelf and the job outputs, timers, task reminders, calendar, mail,
    // the clipboard settings and the settings observer, the shelf clean-up, the volume indicator
    // and keys, and last the media players. A step is added at its place in that order.
    wireTimers(services);
    wireVolume(services);
}

void ServiceWiring::wireTimers(AppServices& services) {
    // Changed pomodoro settings apply to the next phase that starts, with nothing more to wire.
    SettingsStore& settings = services.settings();
    services.timers().setConfig([&settings] { return settings.settings().pomodoro; });
    services.timers().setOnCompletion(
        [&services](const TimerCenter::Completion& completion) { announceTimerCompletion(services, completion); });
    // What ran out while the application was closed finishes now, through the rule above.
    services.timers().evaluate();
}

ServiceWiring::TimerNotice ServiceWiring::timerNotice(const TimerCenter::Completion& completion) {
    if (const auto* done = std::get_if<TimerCenter::CountdownCompletion>(&completion))
        return {QStringLiteral("Timer concluído"), done->timer.label, QStringLiteral("timer")};
    const auto& phase = std::get<TimerCenter::PomodoroCompletion>(completion);
    const QString detail = QStringLiteral("Próxima etapa: ") + pomodoroPhase::title(phase.next);
    if (phase.finished == PomodoroPhase::focus)
        return {QStringLiteral("Foco concluído"), detail, QStringLiteral("checkmark.circle.fill")};
    return {pomodoroPhase::title(phase.finished) + QStringLiteral(" concluída"), detail,
            QStringLiteral("brain.head.profile")};
}

void ServiceWiring::announceTimerCompletion(AppServices& services, const TimerCenter::Completion& completion) {
    const TimerNotice notice = timerNotice(completion);
    services.activity().post(ActivityEvent::make(services.clock(), notice.symbol, notice.title, FeedbackStyle::success,
                                                 TimerCenter::activitySource, notice.detail));
    if (services.settings().settings().timerSoundEnabled) services.sounds().play(QStringLiteral("Glass"));
    // Each notification stands on its own: a fresh identifier, so none replaces another.
    services.notifier().send(notice.title, notice.detail, QUuid::createUuid().toString(QUuid::WithoutBraces));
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

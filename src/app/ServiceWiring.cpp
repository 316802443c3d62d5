#include "app/ServiceWiring.h"

#include "app/AppServices.h"
#include "core/audio/VolumeHUDState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "system/audio/AudioService.h"
#include "system/calendar/CalendarService.h"
#include "system/context/MeetingActions.h"
#include "system/notifications/SystemNotifier.h"
#include "system/hotkeys/MediaKeyInterceptor.h"

namespace velto {

void ServiceWiring::start(AppServices& services) {
    // The steps run in the order in which the services need each other: the meeting and radial
    // actions first (they bind the search and radial commands), then the menu learning and the
    // front application, the shelf and the job outputs, timers, task reminders, calendar, mail,
    // the clipboard settings and the settings observer, the shelf clean-up, the volume indicator
    // and keys, and last the media players. A step is added at its place in that order.
    wireMeetings(services);
    wireCalendar(services);
    wireVolume(services);
}

void ServiceWiring::wireMeetings(AppServices& services) {
    MeetingActions::setShared(&services.meetings());
    services.meetings().openModule = [&services](const QString& id) { services.commands().openModule(id); };
}

void ServiceWiring::wireCalendar(AppServices& services) {
    CalendarService& calendar = services.calendar();
    calendar.onChange = [&services] { scheduleEventAlerts(services); };
    if (calendar.isConnected()) calendar.start();
    // The desktop's calendar store answers a moment after start-up (it is started on demand):
    // the service starts then.
    QObject::connect(&calendar, &CalendarService::accessChanged, &calendar, [&calendar] {
        if (calendar.isAuthorized()) calendar.start();
    });
    services.settings().observe([&services](const AppSettings& before, const AppSettings& after) {
        if (before.eventAlertMinutes != after.eventAlertMinutes) scheduleEventAlerts(services);
    });
}

QString ServiceWiring::eventAlertBody(std::int64_t minutes, const CalendarEvent& event) {
    QString body = QStringLiteral("Começa em %1 min").arg(minutes);
    if (event.meeting) body += QStringLiteral(" · ") + MeetingLink::rawValue(event.meeting->provider);
    return body;
}

void ServiceWiring::scheduleEventAlerts(AppServices& services) {
    services.notifier().cancelPending(QStringLiteral("event."), [&services] {
        const std::int64_t minutes = services.settings().settings().eventAlertMinutes;
        if (minutes < 1) return;
        CalendarService& calendar = services.calendar();
        if (!calendar.isConnected()) return;
        const QDateTime now = services.clock().now();
        const QDateTime horizon = now.addSecs(static_cast<qint64>(eventAlertHorizon));
        for (const CalendarEvent& event : calendar.upcoming()) {
            if (event.isAllDay || !(event.start < horizon)) continue;
            const QDateTime fire = event.start.addSecs(-60 * minutes);
            if (fire <= now) continue;
            services.notifier().schedule(QStringLiteral("event.") + event.id, event.title,
                                         eventAlertBody(minutes, event), fire);
        }
    });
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

#include "app/ServiceWiring.h"

#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/files/UnfinishedOutputs.h"
#include "core/logging/Log.h"
#include "core/mail/MailBannerState.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/SoundPlayer.h"
#include "system/audio/AudioService.h"
#include "system/capture/CaptureActions.h"
#include "system/calendar/CalendarService.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "system/context/MeetingActions.h"
#include "core/context/ProfileStore.h"
#include "system/hotkeys/MediaKeyInterceptor.h"
#include "system/mail/MailAnnouncer.h"
#include "system/mail/MailService.h"
#include "system/media/MediaService.h"
#include "system/notifications/SystemNotifier.h"
#include "system/capture/StudioIntake.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <memory>

#include <QUuid>

namespace velto {

void ServiceWiring::start(AppServices& services) {
    // The steps run in the order in which the services need each other: the meeting actions
    // first, then the menu learning and the
    // front application, the shelf and the job outputs, timers, task reminders, calendar, mail,
    // the studio's hand-off of studio-mode recordings, the clipboard settings and their settings observer, the shelf clean-up, the volume indicator
    // and keys, the recordings cut short by an earlier end, and last the media players. A step is
    // added at its place in that order.
    wireMeetings(services);
    wireContext(services);
    wireShelf(services);
    wireTimers(services);
    wireTaskReminders(services);
    wireCalendar(services);
    wireMail(services);
    wireStudio(services);
    wireClipboard(services);
    scheduleShelfCleaning(services);
    wireVolume(services);
    rescueRecordings(services);
    startMedia(services);
}

void ServiceWiring::rescueRecordings(AppServices& services) {
    // Before any recording starts, so that no running recording's folder is taken.
    services.captureActions().rescueInterruptedRecordings(services.paths().caches);
    // The hidden movies an earlier run left mid-join or mid-export go; this run's are newer.
    services.sweepUnfinishedOutputs({services.capturesFolder()});
}

void ServiceWiring::wireStudio(AppServices& services) {
    StudioIntake& intake = services.studioIntake();
    QObject::connect(&services.captureActions(), &CaptureActions::studioRecordingFinished, &intake, &StudioIntake::take);
    QObject::connect(&intake, &StudioIntake::openInEditor, &services.commands(), &AppCommandCenter::openStudio);
}

void ServiceWiring::wireMail(AppServices& services) {
    MailService& mail = services.mail();
    MailAnnouncer& announcer = services.mailAnnouncer();
    QObject::connect(&mail, &MailService::newMail, &announcer, &MailAnnouncer::announce);
    QObject::connect(&mail, &MailService::failed, &announcer, &MailAnnouncer::reportFailure);
    mail.start();
}

void ServiceWiring::wireShelf(AppServices& services) {
    ShelfStore& shelf = services.shelf();
    QPointer<ShelfStore> alive(&shelf);
    // Files left missing are forgotten once the migration's entries point where their files went.
    shelf.migrateIntoNotchFolder(services.jobs(), [alive](int migrated) {
        if (!alive) return;
        alive->forgetMissingFiles();
        if (migrated >= 1)
            Log::info(Log::storage(), QStringLiteral("Mesa: %1 itens movidos para a pasta No Notch").arg(migrated));
    });

    services.jobs().setOnOutputs([alive](const QList<QUrl>& outputs) {
        if (!alive) return;
        QStringList paths;
        for (const QUrl& url : outputs)
            if (url.isLocalFile()) paths << url.toLocalFile();
        alive->adoptOutputs(paths);
    });
}

void ServiceWiring::cleanShelf(AppServices& services) {
    const std::int64_t days = services.settings().settings().shelfAutoCleanDays;
    const int clamped = static_cast<int>(std::clamp<std::int64_t>(days, 0, std::numeric_limits<int>::max()));
    const int removed = services.shelf().autoClean(clamped, services.clock().now());
    if (removed >= 1)
        Log::info(Log::storage(), QStringLiteral("Prateleira: %1 itens antigos removidos").arg(removed));
}

void ServiceWiring::scheduleShelfCleaning(AppServices& services) {
    cleanShelf(services);
    // Each look re-arms the next; the chain ends with the shelf, so it never reaches a container
    // that is gone.
    QPointer<ShelfStore> alive(&services.shelf());
    auto due = std::make_shared<QDateTime>(services.clock().now().addSecs(qint64(shelfCleanInterval)));
    auto look = std::make_shared<std::function<void()>>();
    *look = [&services, alive, due, self = std::weak_ptr<std::function<void()>>(look)] {
        if (!alive) return;
        const QDateTime now = services.clock().now();
        if (now >= *due) {
            cleanShelf(services);
            *due = now.addSecs(qint64(shelfCleanInterval));
        } else if (now.secsTo(*due) > qint64(shelfCleanInterval)) {
            *due = now.addSecs(qint64(shelfCleanInterval));  // the clock was set back
        }
        if (auto again = self.lock()) services.clock().schedule(shelfCleanCheck, [again] { (*again)(); });
    };
    services.clock().schedule(shelfCleanCheck, [look] { (*look)(); });
}

void ServiceWiring::wireTaskReminders(AppServices& services) {
    services.notes().onTaskReminderChanged = [&services](const TaskItem& task) {
        taskReminderChanged(services, task);
    };
}

QString ServiceWiring::taskReminderIdentifier(const QUuid& taskID) {
    return QStringLiteral("task.") + taskID.toString(QUuid::WithoutBraces).toUpper();
}

void ServiceWiring::taskReminderChanged(AppServices& services, const TaskItem& task) {
    const QString identifier = taskReminderIdentifier(task.id);
    SystemNotifier& notifier = services.notifier();
    notifier.cancel({identifier});
    if (!task.due || task.isDone || !(*task.due > services.clock().now())) return;
    // Refused or failed requests change nothing the user could act on here.
    notifier.schedule(identifier, QStringLiteral("Lembrete"), task.title, *task.due);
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

void ServiceWiring::wireClipboard(AppServices& services) {
    applyClipboardSettings(services);
    services.settings().observe([&services](const AppSettings& before, const AppSettings& after) {
        if (before.clipboardEnabled == after.clipboardEnabled && before.clipboardMaxItems == after.clipboardMaxItems &&
            before.clipboardRetentionDays == after.clipboardRetentionDays)
            return;
        applyClipboardSettings(services);
    });
}

void ServiceWiring::applyClipboardSettings(AppServices& services) {
    const AppSettings& s = services.settings().settings();
    const auto clamped = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    ClipboardStore& clipboard = services.clipboard();
    clipboard.setMaxItems(clamped(s.clipboardMaxItems));
    clipboard.setRetentionDays(clamped(s.clipboardRetentionDays));
    clipboard.enforceLimits(services.clock().now());
    if (s.clipboardEnabled) services.clipboardMonitor().start();
    else services.clipboardMonitor().stop();
}

void ServiceWiring::wireMeetings(AppServices& services) {
    services.meetings().openModule = [&services](const QString& id) { services.commands().openModule(id); };
    services.meetings().notes = &services.notes();
    services.meetings().watchWebMeetings(services.context(), services.captureActivity());
}

void ServiceWiring::wireContext(AppServices& services) {
    services.menus().onMenuUsed = [&services](const QString& bundleID, const QStringList& path) {
        services.profiles().recordMenuUse(path, bundleID);
    };
    services.context().onChange = [&services](const std::optional<FrontApp>& front) {
        followFrontApplication(services, front);
    };
    services.context().start();
}

void ServiceWiring::followFrontApplication(AppServices& services, const std::optional<FrontApp>& front) {
    const AppSettings& settings = services.settings().settings();
    const bool ignored = front && std::ranges::find(settings.dazezAdezuIgnoredApps, front->bundleID) !=
                                      settings.dazezAdezuIgnoredApps.end();
    if (front && settings.dazezAdezuEnabled && !ignored) services.menus().observe(front->pid, front->bundleID);
    else services.menus().stopObserving();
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

void ServiceWiring::startMedia(AppServices& services) { services.media().start(); }

}  // namespace velto

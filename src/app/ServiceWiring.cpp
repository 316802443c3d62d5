#include "app/ServiceWiring.h"

#include "app/AppServices.h"
#include "core/files/JobCenter.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/timers/TimerCenter.h"
#include "system/audio/AudioService.h"
#include "system/audio/VolumeIndicator.h"
#include "system/calendar/CalendarService.h"
#include "system/calendar/EventAlerts.h"
#include "system/capture/CaptureActions.h"
#include "system/capture/StudioIntake.h"
#include "system/clipboard/ClipboardUpkeep.h"
#include "system/context/ContextService.h"
#include "system/context/MeetingActions.h"
#include "system/context/MenuBarService.h"
#include "system/context/MenuLearning.h"
#include "system/fileactions/OpenFailures.h"
#include "system/hotkeys/MediaKeyInterceptor.h"
#include "system/mail/MailAnnouncer.h"
#include "system/mail/MailService.h"
#include "system/media/MediaService.h"
#include "system/notifications/TaskReminders.h"
#include "system/notifications/TimerAnnouncer.h"
#include "system/storage/ShelfUpkeep.h"

namespace velto {

void ServiceWiring::start(AppServices& services) {
    // The steps run in the order in which the services need each other: the meeting actions
    // first, then the menu learning and the
    // front application, the shelf and the job outputs, timers, task reminders, what the desktop
    // did not open, calendar, mail,
    // the studio's hand-off of studio-mode recordings, the clipboard settings and their settings observer, the shelf clean-up, the volume indicator
    // and keys, the recordings cut short by an earlier end, and last the media players. A step is
    // added at its place in that order.
    wireMeetings(services);
    wireContext(services);
    wireShelf(services);
    wireTimers(services);
    wireTaskReminders(services);
    wireWorkspace(services);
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
    ShelfUpkeep& upkeep = services.shelfUpkeep();
    upkeep.migrate();
    QObject::connect(&services.jobs(), &JobCenter::outputsReady, &upkeep, &ShelfUpkeep::adoptOutputs);
}

void ServiceWiring::scheduleShelfCleaning(AppServices& services) { services.shelfUpkeep().startCleaning(); }

void ServiceWiring::wireTaskReminders(AppServices& services) {
    QObject::connect(&services.notes(), &NotesStore::taskReminderChanged, &services.taskReminders(),
                     &TaskReminders::changed);
}

void ServiceWiring::wireWorkspace(AppServices& services) {
    QObject::connect(&services.workspace(), &Workspace::notOpened, &services.openFailures(), &OpenFailures::report);
}

void ServiceWiring::wireTimers(AppServices& services) {
    // Changed pomodoro settings apply to the next phase that starts.
    SettingsStore& settings = services.settings();
    TimerCenter& timers = services.timers();
    timers.setConfig(settings.settings().pomodoro);
    QObject::connect(&settings, &SettingsStore::settingsChanged, &timers,
                     [&settings, &timers] { timers.setConfig(settings.settings().pomodoro); });
    QObject::connect(&services.timers(), &TimerCenter::completed, &services.timerAnnouncer(), &TimerAnnouncer::announce);
    // What ran out while the application was closed finishes now, through the rule above.
    services.timers().evaluate();
}

void ServiceWiring::wireClipboard(AppServices& services) {
    ClipboardUpkeep& upkeep = services.clipboardUpkeep();
    upkeep.apply();
    services.settings().observe(
        [&upkeep](const AppSettings& before, const AppSettings& after) { upkeep.settingsChanged(before, after); });
}

void ServiceWiring::wireMeetings(AppServices& services) {
    QObject::connect(&services.meetings(), &MeetingActions::openModuleRequested, &services.commands(),
                     &AppCommandCenter::openModule);
    services.meetings().watchWebMeetings(services.context(), services.captureActivity());
}

void ServiceWiring::wireContext(AppServices& services) {
    MenuLearning& learning = services.menuLearning();
    QObject::connect(&services.menus(), &MenuBarService::menuUsed, &learning, &MenuLearning::record);
    QObject::connect(&services.context(), &ContextService::frontAppChanged, &learning,
                     &MenuLearning::followFrontApplication);
    services.context().start();
}

void ServiceWiring::wireCalendar(AppServices& services) {
    CalendarService& calendar = services.calendar();
    EventAlerts& alerts = services.eventAlerts();
    QObject::connect(&calendar, &CalendarService::refreshed, &alerts, &EventAlerts::schedule);
    if (calendar.isConnected()) calendar.start();
    // The desktop's calendar store answers a moment after start-up (it is started on demand):
    // the service starts then.
    QObject::connect(&calendar, &CalendarService::accessChanged, &calendar, [&calendar] {
        if (calendar.isAuthorized()) calendar.start();
    });
    services.settings().observe(
        [&alerts](const AppSettings& before, const AppSettings& after) { alerts.settingsChanged(before, after); });
}

void ServiceWiring::wireVolume(AppServices& services) {
    VolumeIndicator& indicator = services.volumeIndicator();
    services.settings().observe(
        [&indicator](const AppSettings& before, const AppSettings& after) { indicator.settingsChanged(before, after); });
    QObject::connect(&services.audio(), &AudioService::changed, &indicator, &VolumeIndicator::showChange);
    QObject::connect(&services.mediaKeys(), &MediaKeyInterceptor::pressed, &indicator, &VolumeIndicator::keyPressed);
    indicator.applySettings();
}

void ServiceWiring::startMedia(AppServices& services) { services.media().start(); }

}  // namespace velto

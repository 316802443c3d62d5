#pragma once

#include "core/context/FrontApp.h"
#include "core/timers/TimerCenter.h"
#include "platform/MediaKeyTap.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velto {

class AppServices;
struct TaskItem;

// Connects the container's services to each other, once, at start-up: after the container, the
// modules, the notch and the commands exist, and before the updater, the notch windows and the
// global shortcuts start. It fills the services' callback slots, starts the services that run
// from launch and applies the settings that drive them. It keeps no state: everything it sets up
// lives as long as the container. Main thread.
//
// A subsystem adds its wiring as one step: a private static function here, named for what it
// connects (wireTimers, wireMail, ...), called from start() at its place in the order there.
// A closure that a step hands to a service captures what it needs weakly (a QPointer, or the
// services it calls, which outlive every closure) and does nothing once its target is gone.
class ServiceWiring {
public:
    ServiceWiring() = delete;

    static void start(AppServices& services);

    // What a finished countdown or pomodoro phase says, in the feed and in the notification.
    struct TimerNotice {
        QString title;
        QString detail;
        QString symbol;
        bool operator==(const TimerNotice&) const = default;
    };
    static TimerNotice timerNotice(const TimerCenter::Completion& completion);
    // The timer-completion rule: the notice as a success in the feed (source "timers"), the
    // sound "Glass" when the settings ask for it, and a desktop notification with a fresh
    // identifier, its answer unused.
    static void announceTimerCompletion(AppServices& services, const TimerCenter::Completion& completion);

    // The clipboard settings rule: the store takes the count and age limits and applies them at
    // once (the next save writes what they removed); the monitor runs while the history is on.
    static void applyClipboardSettings(AppServices& services);

    // The volume settings rule: with the indicator on, the audio service runs and the volume keys
    // are taken when the user lets the application replace the desktop's indicator (given back
    // otherwise); with it off, the keys are given back and the audio service keeps running.
    static void applyVolumeSettings(AppServices& services);

    // The volume indicator's rules, also run by the tests.
    // A change of the output: the row when a volume key was pressed just before, else the large
    // indicator for what looks like one or two steps or a mute switch, when the user allows it.
    static void showVolumeChange(AppServices& services);
    // A volume key: one step (fine with Shift+Alt), or the mute switch shown at once.
    static bool handleVolumeKey(AppServices& services, MediaKey key, bool fine);
    // A change counts as made by a key this soon after the key.
    static constexpr double keyPressWindow = 0.35;

    // The calendar alerts, rebuilt whole: every waiting "event." notification is withdrawn, then
    // each timed event of the agenda that starts within a day gets one `eventAlertMinutes`
    // before it ("Começa em 5 min · Zoom"), when that moment is still ahead. Nothing when the
    // setting is below 1 or the calendar is not connected.
    static void scheduleEventAlerts(AppServices& services);
    static QString eventAlertBody(std::int64_t minutes, const struct CalendarEvent& event);
    static constexpr double eventAlertHorizon = 86400;

    // The task-reminder rule, run for every task whose reminder may have changed: its pending
    // notification is withdrawn, and an open task due later than now gets "Lembrete" with its
    // title at its due time. The notifier keeps it across restarts.
    static void taskReminderChanged(AppServices& services, const TaskItem& task);
    // "task." and the task's id: the notification of a task's reminder.
    static QString taskReminderIdentifier(const QUuid& taskID);

    // The shelf's clean-up runs at start-up and then every six hours, looked at every ten minutes
    // so that it is never later than that (also after the machine slept).
    static constexpr double shelfCleanInterval = 6 * 3600;
    static constexpr double shelfCleanCheck = 600;

    // The front-application rule: the menu picks of the application in front are watched while the
    // toolbar is on and the application is not ignored; otherwise nothing is watched.
    static void followFrontApplication(AppServices& services, const std::optional<FrontApp>& front);

private:
    // The meeting actions reachable by the agenda, and the web-meeting watcher started.
    static void wireMeetings(AppServices& services);
    // Learned menu picks to the profiles, the front application to the menu watch, then the
    // front-application service starts.
    static void wireContext(AppServices& services);
    // New mail to the banner (and its sound), failed mail actions to the activity feed; then the
    // mail service starts.
    static void wireMail(AppServices& services);
    // A studio-mode recording's stop to the studio's intake, and its project to the editor.
    static void wireStudio(AppServices& services);
    // The notch folder's migration, the forgetting of vanished files, and job outputs to the shelf.
    static void wireShelf(AppServices& services);
    // One clean-up now, then the repeating one.
    static void scheduleShelfCleaning(AppServices& services);
    static void cleanShelf(AppServices& services);
    static void wireTaskReminders(AppServices& services);
    static void wireTimers(AppServices& services);
    static void wireCalendar(AppServices& services);
    // The clipboard settings now, and again whenever the history's switch or limits change (the
    // pause and the ignored applications are read by the monitor at every change).
    static void wireClipboard(AppServices& services);
    static void wireVolume(AppServices& services);
    // The media service follows the players from launch.
    static void rescueRecordings(AppServices& services);
    static void startMedia(AppServices& services);
};

}  // namespace velto

#pragma once

namespace velto {

class AppServices;

// Connects the container's services to each other, once, at start-up: after the container, the
// modules, the notch and the commands exist, and before the updater, the notch windows and the
// global shortcuts start. It connects each service's signals to the rule that follows them (the
// rules are services of their own: TimerAnnouncer, EventAlerts, VolumeIndicator, ...), starts the
// services that run from launch and applies the settings that drive them. It keeps no state:
// everything it sets up lives as long as the container. Main thread.
//
// A subsystem adds its wiring as one step: a private static function here, named for what it
// connects (wireTimers, wireMail, ...), called from start() at its place in the order there.
class ServiceWiring {
public:
    ServiceWiring() = delete;

    static void start(AppServices& services);

private:
    // The meeting actions' module requests to the commands, and the web-meeting watcher started.
    static void wireMeetings(AppServices& services);
    // Learned menu picks to the profiles, the front application to the menu watch, then the
    // front-application service starts.
    static void wireContext(AppServices& services);
    // New mail to the banner (and its sound), failed mail actions to the activity feed; then the
    // mail service starts.
    static void wireMail(AppServices& services);
    // A studio-mode recording's stop to the studio's intake, and its project to the editor.
    static void wireStudio(AppServices& services);
    // The notch folder's migration, and job outputs to the shelf.
    static void wireShelf(AppServices& services);
    // One clean-up of the shelf now, then the repeating one.
    static void scheduleShelfCleaning(AppServices& services);
    static void wireTaskReminders(AppServices& services);
    // What the desktop did not open to the activity feed.
    static void wireWorkspace(AppServices& services);
    static void wireTimers(AppServices& services);
    // The calendar's refreshes and its alert setting to the alerts.
    static void wireCalendar(AppServices& services);
    // The clipboard settings now, and again whenever they change.
    static void wireClipboard(AppServices& services);
    static void wireVolume(AppServices& services);
    // The recordings an earlier run cut short, before any recording starts.
    static void rescueRecordings(AppServices& services);
    // The media service follows the players from launch.
    static void startMedia(AppServices& services);
};

}  // namespace velto

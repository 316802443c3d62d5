#pragma once

namespace velto {

class AppServices;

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

    // The shelf's clean-up runs at start-up and then every six hours, looked at every ten minutes
    // so that it is never later than that (also after the machine slept).
    static constexpr double shelfCleanInterval = 6 * 3600;
    static constexpr double shelfCleanCheck = 600;

private:
    // New mail to the banner (and its sound), failed mail actions to the activity feed; then the
    // mail service starts.
    static void wireMail(AppServices& services);
    // The notch folder's migration, the forgetting of vanished files, and job outputs to the shelf.
    static void wireShelf(AppServices& services);
    // One clean-up now, then the repeating one.
    static void scheduleShelfCleaning(AppServices& services);
    static void cleanShelf(AppServices& services);
};

}  // namespace velto

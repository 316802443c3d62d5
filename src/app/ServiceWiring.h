#pragma once

#include "core/timers/TimerCenter.h"

#include <QString>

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

    // What a finished countdown or pomodoro phase says, in the feed and in the notification.
    struct TimerNotice {
        QString title;
        QString detail;
        QString symbol;
        bool operator==(const TimerNotice&) const = default;
    };
    static TimerNotice timerNotice(const TimerCenter::Completion& completion);
    // The timer-completion rule: the notice as a success in the feed (source "timers"), the
    // sound "Glass" when the settings ask for it, and a desktop notification.
    static void announceTimerCompletion(AppServices& services, const TimerCenter::Completion& completion);

private:
    static void wireTimers(AppServices& services);
};

}  // namespace velto

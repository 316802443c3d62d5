#pragma once

#include "core/timers/TimerCenter.h"

#include <QObject>
#include <QString>

namespace velto {

class ActivityCenter;
class Clock;
class SettingsStore;
class SoundPlayer;
class SystemNotifier;

// What the user learns of a finished countdown or pomodoro phase: the notice as a success in the
// feed (source "timers"), the sound "Glass" when the settings ask for it, and a desktop
// notification with a fresh identifier, its answer unused. Main thread.
//
//   connect(&timers, &TimerCenter::completed, &announcer, &TimerAnnouncer::announce);
class TimerAnnouncer : public QObject {
    Q_OBJECT
public:
    TimerAnnouncer(ActivityCenter& activity, SettingsStore& settings, SoundPlayer& sounds, SystemNotifier& notifier,
                   Clock& clock, QObject* parent = nullptr);

    // What a completion says, in the feed and in the notification.
    struct Notice {
        QString title;
        QString detail;
        QString symbol;
        bool operator==(const Notice&) const = default;
    };
    static Notice notice(const TimerCenter::Completion& completion);

    void announce(const TimerCenter::Completion& completion);

private:
    ActivityCenter& m_activity;
    SettingsStore& m_settings;
    SoundPlayer& m_sounds;
    SystemNotifier& m_notifier;
    Clock& m_clock;
};

}  // namespace velto

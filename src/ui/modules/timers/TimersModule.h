#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class Clock;
class SettingsStore;
class TimerCenter;

// The "timers" tab of the expanded panel: countdowns and the pomodoro, all kept by the timer
// center; the card reads the pomodoro settings. Finishing on time, notifying and the ears beside
// the collapsed notch are the center's and the service wiring's.
class TimersModule final : public NotchModule {
public:
    static const QString moduleID;

    TimersModule(TimerCenter& center, SettingsStore& settings, Clock& clock);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // A TimersView in the palette the panel installs above it.
    QWidget* makeView(const ModuleContext& context) override;

private:
    TimerCenter& m_center;
    SettingsStore& m_settings;
    Clock& m_clock;
};

}  // namespace velto

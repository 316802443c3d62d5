#pragma once

#include "platform/DesktopControl.h"

#include <QObject>

#include <optional>

namespace velto {

class ActivityCenter;
class Clock;

// The radial menu's reach into the desktop's settings: reading a toggle is immediate, a change
// runs off the main thread and only its failure is reported, as an error in the activity feed
// (source "radial") with the reason as detail. Nothing is restarted to apply a setting. Main thread.
class SystemToggles : public QObject {
    Q_OBJECT
public:
    static constexpr const char* unavailableReason = "Indisponível neste ambiente";

    SystemToggles(DesktopControl& control, ActivityCenter& activity, const Clock& clock, QObject* parent = nullptr);

    // None when the desktop has no such setting or it cannot be changed.
    std::optional<bool> state(DesktopSetting setting) const { return m_control.state(setting); }
    void set(DesktopSetting setting, bool on);

    // The failure's title for each setting.
    static QString failureTitle(DesktopSetting setting);

Q_SIGNALS:
    // A change ended, well or not (after its failure was posted).
    void finished(velto::DesktopSetting setting, bool succeeded);

private:
    DesktopControl& m_control;
    ActivityCenter& m_activity;
    const Clock& m_clock;
};

}  // namespace velto

#pragma once

// The readers of the machine's state that the panel polls: the internal battery, the accessories
// with a battery level, and who records sound or holds a camera. Each reads the platform afresh
// on every call and answers its neutral value (none, empty, false) when the platform refuses.
// Main thread.

#include "platform/DeviceState.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace velto {

class CaptureUse;

class PowerInfo {
public:
    explicit PowerInfo(DeviceState& state) : m_state(state) {}
    // None on a machine without an internal battery.
    std::optional<BatteryInfo> battery() const { return m_state.battery(); }

private:
    DeviceState& m_state;
};

class Accessories {
public:
    explicit Accessories(DeviceState& state) : m_state(state) {}
    // Each accessory once by name, with or without a battery level.
    std::vector<AccessoryInfo> connected() const { return m_state.accessories(); }

private:
    DeviceState& m_state;
};

class CaptureDeviceActivity {
public:
    explicit CaptureDeviceActivity(CaptureUse& capture) : m_capture(capture) {}
    // The application ids of everything recording sound now, in the sound server's order.
    QStringList processesCapturingInput() const;
    // The processes of those captures.
    std::vector<qint64> capturingProcesses() const;
    // Some recording application's id begins with `bundlePrefix` (plain, case-sensitive).
    bool isCapturingAudio(const QString& bundlePrefix) const;
    bool isCameraInUse() const;
    // The same check under the name the panel uses.
    bool isAnyCameraInUse() const { return isCameraInUse(); }

private:
    CaptureUse& m_capture;
};

}  // namespace velto

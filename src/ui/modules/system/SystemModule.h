#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class Accessories;
class AudioService;
class CaptureDeviceActivity;
class Clock;
class ConnectivityService;
class PowerInfo;

// The "system" tab: the battery, the volume with its slider, the accessories with a battery
// level, the network link, Bluetooth, and whether the microphone and a camera are in use.
class SystemModule final : public NotchModule {
public:
    static const QString moduleID;

    SystemModule(AudioService& audio, ConnectivityService& connectivity, PowerInfo& power, Accessories& accessories,
                 CaptureDeviceActivity& capture, Clock& clock);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // Asks for nothing: Bluetooth is looked at only from its tile.
    QWidget* makeView(const ModuleContext& context) override;

private:
    AudioService& m_audio;
    ConnectivityService& m_connectivity;
    PowerInfo& m_power;
    Accessories& m_accessories;
    CaptureDeviceActivity& m_capture;
    Clock& m_clock;
};

}  // namespace velto

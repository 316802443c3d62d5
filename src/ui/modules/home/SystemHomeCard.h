#pragma once

// The system card: the battery (level, state and time left), the output volume, and whether the
// microphone and a camera are in use. Read again every 5 s while shown.

#include "platform/DeviceState.h"
#include "ui/modules/home/CardFrame.h"

#include <functional>
#include <optional>

namespace velto {

class AudioService;
class CaptureDeviceActivity;
class Clock;
class PowerInfo;
namespace kit {
class SymbolView;
class Text;
class TimelineClock;
}  // namespace kit

class SystemHomeCard : public CardFrame {
    Q_OBJECT
public:
    SystemHomeCard(PowerInfo& power, AudioService& audio, CaptureDeviceActivity& capture, Clock& clock,
                   const ModuleContext& context, QWidget* parent = nullptr);

    // Told of each battery reading (the row's order reads the last one).
    std::function<void(const std::optional<BatteryInfo>&)> onBattery;

    // One pass: the battery, the camera, the microphone.
    void refreshPass();
    bool isPolling() const;
    kit::SymbolView* batterySymbol() const { return m_symbol; }
    kit::Text* levelText() const { return m_level; }
    kit::Text* detailText() const { return m_detail; }
    QString microphoneText() const;
    QString cameraText() const;

private:
    void showBattery(const std::optional<BatteryInfo>& battery);
    void showIndicators();

    PowerInfo& m_power;
    AudioService& m_audio;
    CaptureDeviceActivity& m_capture;
    kit::SymbolView* m_symbol;
    kit::Text* m_level;
    kit::Text* m_detail;
    QWidget* m_microphone;
    QWidget* m_camera;
    bool m_cameraInUse = false;
    kit::TimelineClock* m_timeline;
};

}  // namespace velto

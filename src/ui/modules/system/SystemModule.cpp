#include "ui/modules/system/SystemModule.h"

#include "ui/modules/system/SystemListing.h"
#include "ui/modules/system/SystemView.h"

namespace velto {

const QString SystemModule::moduleID = QStringLiteral("system");

SystemModule::SystemModule(AudioService& audio, ConnectivityService& connectivity, PowerInfo& power,
                           Accessories& accessories, CaptureDeviceActivity& capture, Clock& clock)
    : m_audio(audio),
      m_connectivity(connectivity),
      m_power(power),
      m_accessories(accessories),
      m_capture(capture),
      m_clock(clock) {}

QString SystemModule::title() const { return system_texts::title; }
QString SystemModule::symbol() const { return system_texts::symbol; }

QWidget* SystemModule::makeView(const ModuleContext&) {
    return new SystemView(m_audio, m_connectivity, m_power, m_accessories, m_capture, m_clock);
}

}  // namespace velto

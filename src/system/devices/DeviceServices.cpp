#include "system/devices/DeviceServices.h"

#include "platform/CaptureUse.h"

namespace velto {

std::vector<qint64> CaptureDeviceActivity::capturingProcesses() const { return m_capture.capturingProcesses(); }

QStringList CaptureDeviceActivity::processesCapturingInput() const { return m_capture.processesCapturingInput(); }

bool CaptureDeviceActivity::isCapturingAudio(const QString& bundlePrefix) const {
    for (const QString& id : processesCapturingInput())
        if (id.startsWith(bundlePrefix, Qt::CaseSensitive)) return true;
    return false;
}

bool CaptureDeviceActivity::isCameraInUse() const { return m_capture.isAnyCameraInUse(); }

}  // namespace velto

#pragma once

#include "platform/CaptureUse.h"

#include <memory>

namespace velto {

class PulseConnection;

// Recording streams of the sound server; cameras from the open files of the user's processes.
class LinuxCaptureUse final : public CaptureUse {
public:
    LinuxCaptureUse();
    ~LinuxCaptureUse() override;

    QStringList processesCapturingInput() override;
    std::vector<qint64> capturingProcesses() override;
    bool isAnyCameraInUse() override;
    CameraAccess cameraAccess() override;

private:
    std::shared_ptr<PulseConnection> m_pulse;
};

}  // namespace velto

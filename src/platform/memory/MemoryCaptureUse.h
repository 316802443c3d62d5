#pragma once

#include "platform/CaptureUse.h"

namespace velto {

class MemoryCaptureUse final : public CaptureUse {
public:
    QStringList processesCapturingInput() override { return capturing; }
    std::vector<qint64> capturingProcesses() override { return capturingPids; }
    bool isAnyCameraInUse() override { return cameraInUse; }
    CameraAccess cameraAccess() override { return access; }

    QStringList capturing;
    std::vector<qint64> capturingPids;
    bool cameraInUse = false;
    CameraAccess access = CameraAccess::none;
};

}  // namespace velto

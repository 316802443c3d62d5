#pragma once

#include "platform/CaptureUse.h"

namespace velto {

class MemoryCaptureUse final : public CaptureUse {
public:
    QStringList processesCapturingInput() override { return capturing; }
    bool isAnyCameraInUse() override { return cameraInUse; }
    CameraAccess cameraAccess() override { return access; }

    QStringList capturing;
    bool cameraInUse = false;
    CameraAccess access = CameraAccess::none;
};

}  // namespace velto

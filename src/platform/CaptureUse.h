#pragma once

#include <QStringList>

#include <vector>

namespace velto {

// Who records: the applications capturing sound input and whether a camera is open.
class CaptureUse {
public:
    // How far this user may open the machine's cameras.
    enum class CameraAccess { none, denied, granted };  // none: no camera at all

    virtual ~CaptureUse() = default;

    // The applications with a running sound capture that is not a copy of an output, by their
    // application id (else their program name), in the server's order.
    virtual QStringList processesCapturingInput() = 0;
    // The processes of those captures, in the server's order (a browser often records from a child
    // process of its own).
    virtual std::vector<qint64> capturingProcesses() = 0;
    // Some process holds a camera open.
    virtual bool isAnyCameraInUse() = 0;
    virtual CameraAccess cameraAccess() = 0;
};

}  // namespace velto

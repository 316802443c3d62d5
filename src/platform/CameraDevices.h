#pragma once

// The machine's cameras: which there are and how each is read. (Whether this user may use them
// is CaptureUse's question, which the permissions read as well.)
//
//   for (const CameraDevice& camera : cameras.devices()) ... camera.input ...

#include <QString>

#include <utility>
#include <vector>

namespace velto {

// How a camera's pictures are read by FFmpeg: its input format, the address, the input's
// options (size, rate, pixel format), and whether the source keeps its own pace (a device) or
// is shown at its time stamps' pace, from the start again when it ends (a file, a pattern).
struct CaptureInput {
    QString format;  // "video4linux2", "lavfi", "mjpeg"
    QString url;     // "/dev/video0", "testsrc2=size=1280x720:rate=30", a file
    std::vector<std::pair<QString, QString>> options;
    bool live = true;
    bool operator==(const CaptureInput&) const = default;
};

struct CameraDevice {
    QString id;    // stable across restarts where the system gives one
    QString name;  // as the user knows the camera
    CaptureInput input;
    bool operator==(const CameraDevice&) const = default;
};

class CameraDevices {
public:
    virtual ~CameraDevices() = default;
    // The cameras, in the system's order; the first is the default. Quick: no camera is started.
    virtual std::vector<CameraDevice> devices() = 0;
};

}  // namespace velto

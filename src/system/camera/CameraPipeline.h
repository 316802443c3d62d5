#pragma once

#include "platform/CameraDevices.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <expected>
#include <memory>

namespace velto {

// One open camera (or test source): its pictures decoded one at a time and converted on demand.
// Used by one thread at a time; blocking calls.
class CameraStream {
public:
    enum class Read {
        frame,   // a new picture is decoded
        wait,    // a live source has none ready yet: ask again shortly
        end,     // a file or pattern ended (live sources do not end)
        failed,  // the source broke off; error() tells why
    };

    virtual ~CameraStream() = default;
    virtual Read read() = 0;
    // The last picture's time in seconds, counted from the source's first one.
    virtual double frameTime() const = 0;
    virtual QSize frameSize() const = 0;
    // The last picture as 32-bit RGB: scaled down to the smallest size that still covers
    // `cover` (never enlarged), or whole when `cover` is empty.
    virtual QImage image(QSize cover) = 0;
    // Back to the start of a file or pattern; false when the source cannot.
    virtual bool rewind() = 0;
    virtual QString error() const = 0;
};

// FFmpeg's libraries map more than a hundred libraries, so the camera's reading lives in a module
// loaded the first time a camera starts.
class CameraPipeline {
public:
    struct OpenError {
        enum class Kind { busy, denied, missing, failed };
        Kind kind = Kind::failed;
        QString message;  // FFmpeg's text
    };

    virtual ~CameraPipeline() = default;

    // The module, loaded on first use; none when it cannot be loaded.
    static CameraPipeline* instance();

    virtual std::expected<std::unique_ptr<CameraStream>, OpenError> open(const CaptureInput& input) = 0;
};

}  // namespace velto

extern "C" velto::CameraPipeline* velto_camera_pipeline();
